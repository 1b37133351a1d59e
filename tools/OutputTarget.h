// Where a command writes: standard output for no name or "-", else a file that
// is created (or emptied) only when the output is opened, so a command that
// fails before writing leaves an existing file alone, and the input may name
// the same file.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/ConsoleOutput.h"

namespace quiddoc::tool {

class TOutputTarget {
public:
    explicit TOutputTarget(const std::optional<std::string>& name);
    ~TOutputTarget();
    TOutputTarget(const TOutputTarget&) = delete;
    TOutputTarget& operator=(const TOutputTarget&) = delete;

    bool IsStandardOutput() const { return name_.empty(); }
    // Standard output is a terminal (false for files).
    bool IsTerminal() const;

    // Opens the target on first use: EFileCreateError when the file cannot be
    // created. Writes fail with EInOutError.
    TConsoleOutput& Open();
    // Writes everything out and closes the file: EInOutError on failure.
    void Finish();
    // Open, write the text, Finish.
    void WriteAll(std::string_view text);

private:
    std::string name_;  // empty: standard output
    int fd_ = -1;
    std::unique_ptr<TConsoleOutput> out_;
};

}  // namespace quiddoc::tool
