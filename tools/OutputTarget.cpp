#include "tools/OutputTarget.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/Exceptions.h"
#include "platform/Format.h"

namespace quiddoc::tool {

TOutputTarget::TOutputTarget(const std::optional<std::string>& name)
    : name_(name && *name != "-" ? *name : std::string()) {}

TOutputTarget::~TOutputTarget() {
    out_.reset();
    if (fd_ >= 0 && !IsStandardOutput()) ::close(fd_);
}

bool TOutputTarget::IsTerminal() const { return IsStandardOutput() && ::isatty(STDOUT_FILENO) == 1; }

TConsoleOutput& TOutputTarget::Open() {
    if (out_) return *out_;
    if (IsStandardOutput()) {
        fd_ = STDOUT_FILENO;
    } else {
        fd_ = ::open(name_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd_ < 0)
            throw EFileCreateError(FormatText("Cannot create file \"%s\". %s", name_.c_str(), std::strerror(errno)));
    }
    out_ = std::make_unique<TConsoleOutput>(fd_);
    return *out_;
}

void TOutputTarget::Finish() {
    Open().Flush();
    if (IsStandardOutput() || fd_ < 0) return;
    const int fd = fd_;
    fd_ = -1;
    out_.reset();
    if (::close(fd) != 0)
        throw EInOutError(FormatText("Cannot write file \"%s\". %s", name_.c_str(), std::strerror(errno)));
}

void TOutputTarget::WriteAll(std::string_view text) {
    Open().Write(text);
    Finish();
}

}  // namespace quiddoc::tool
