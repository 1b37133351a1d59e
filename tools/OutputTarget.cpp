#include "tools/OutputTarget.h"

#include <unistd.h>

#include "platform/Exceptions.h"

namespace quiddoc::tool {

namespace {

// A write-only stream over the console output: a document saves into it as
// into a file, without gathering its whole text first.
class TConsoleStream : public TStream {
public:
    explicit TConsoleStream(TConsoleOutput& out) : out_(out) {}
    const char* ClassName() const override { return "TConsoleStream"; }

    int64_t Read(void*, int64_t) override { throw EStreamError("output stream cannot be read"); }
    int64_t Write(const void* buffer, int64_t count) override {
        if (count <= 0) return 0;
        out_.Write(std::string_view(static_cast<const char*>(buffer), static_cast<size_t>(count)));
        written_ += count;
        return count;
    }
    int64_t Seek(int64_t offset, TSeekOrigin origin) override {
        if (offset != 0 || origin == soBeginning) throw EStreamError("output stream cannot be repositioned");
        return written_;
    }

private:
    TConsoleOutput& out_;
    int64_t written_ = 0;
};

}  // namespace

TOutputTarget::TOutputTarget(const std::optional<std::string>& name)
    : name_(name && *name != "-" ? *name : std::string()) {}

// The stream and the console output go before the file (reverse order of
// the members), which then removes what it holds unless committed.
TOutputTarget::~TOutputTarget() = default;

bool TOutputTarget::IsTerminal() const { return IsStandardOutput() && ::isatty(STDOUT_FILENO) == 1; }

TConsoleOutput& TOutputTarget::Open() {
    if (out_) return *out_;
    if (!IsStandardOutput()) file_ = std::make_unique<TAtomicFile>(name_);
    out_ = std::make_unique<TConsoleOutput>(file_ ? file_->Descriptor() : STDOUT_FILENO);
    return *out_;
}

TStream& TOutputTarget::Stream() {
    if (!stream_) stream_ = std::make_unique<TConsoleStream>(Open());
    return *stream_;
}

void TOutputTarget::Finish() {
    Open().Flush();
    if (file_) file_->Commit();
}

void TOutputTarget::WriteAll(std::string_view text) {
    Open().Write(text);
    Finish();
}

}  // namespace quiddoc::tool
