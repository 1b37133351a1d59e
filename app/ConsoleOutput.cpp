/*
 * Implements the buffered console writer: Write gathers bytes in the fixed buffer, and when a
 * piece does not fit, Drain flushes the buffer. It then either stores the piece at the buffer's
 * front or, when the piece is at least as large as the whole buffer, writes it straight through.
 * Write errors are kept in lastError_ and raised by Flush and Drain.
 */
#include "app/ConsoleOutput.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

#include "platform/Exceptions.h"
#include "platform/Format.h"

namespace quiddoc {

TConsoleOutput::TConsoleOutput(int fd, size_t bufferSize)
    : fd_(fd), buffer_(new char[bufferSize]), capacity_(bufferSize) {}

TConsoleOutput::~TConsoleOutput() { TryFlush(); }

bool TConsoleOutput::WriteAll(const char* data, size_t size) noexcept {
    while (size > 0) {
        ssize_t n = ::write(fd_, data, size);
        if (n < 0) {
            // An interrupted write is retried. A partial write moves data on and shrinks size
            // until every byte is out.
            if (errno == EINTR) continue;
            lastError_ = errno;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool TConsoleOutput::TryFlush() noexcept {
    bool ok = WriteAll(buffer_.get(), size_);
    // The buffer is emptied whether or not the write succeeded.
    size_ = 0;
    return ok;
}

void TConsoleOutput::Flush() {
    if (!TryFlush())
        throw EInOutError(FormatText("I/O error %d: %s", lastError_, std::strerror(lastError_)));
}

void TConsoleOutput::Drain(std::string_view more) {
    Flush();
    if (more.size() >= capacity_) {
        if (!WriteAll(more.data(), more.size()))
            throw EInOutError(FormatText("I/O error %d: %s", lastError_, std::strerror(lastError_)));
        return;
    }
    std::memcpy(buffer_.get(), more.data(), more.size());
    size_ = more.size();
}

}  // namespace quiddoc
