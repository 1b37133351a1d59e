// Where a command writes: standard output for no name or "-", else a file.
// A file is written as a new file beside it that takes its place only when
// the command finishes, so a command that fails on the way (before or while
// writing, a full disk) leaves an existing file as it was, and the input may
// name the same file.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/ConsoleOutput.h"
#include "platform/AtomicFile.h"
#include "platform/Stream.h"

namespace quiddoc::tool {

class TOutputTarget {
public:
    explicit TOutputTarget(const std::optional<std::string>& name);
    // Without Finish, the bytes written to a file are dropped.
    ~TOutputTarget();
    TOutputTarget(const TOutputTarget&) = delete;
    TOutputTarget& operator=(const TOutputTarget&) = delete;

    bool IsStandardOutput() const { return name_.empty(); }
    // Standard output is a terminal (false for files).
    bool IsTerminal() const;

    // Opens the target on first use: EFileCreateError when the file cannot be
    // created. Writes fail with EInOutError.
    TConsoleOutput& Open();
    // The opened target as a write-only stream, for saving straight into it;
    // position and size count the bytes written.
    TStream& Stream();
    // Writes everything out and puts a file in place: EInOutError or
    // EWriteError on failure, and an existing file is then left alone.
    void Finish();
    // Open, write the text, Finish.
    void WriteAll(std::string_view text);

private:
    std::string name_;  // empty: standard output
    std::unique_ptr<TAtomicFile> file_;
    std::unique_ptr<TConsoleOutput> out_;
    std::unique_ptr<TStream> stream_;
};

}  // namespace quiddoc::tool
