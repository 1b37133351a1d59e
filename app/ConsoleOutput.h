// Buffered writer for standard output: lines gather in one large buffer and
// reach the file descriptor in big writes. A failed write raises EInOutError.
#pragma once

#include <string>
#include <string_view>

namespace quiddoc {

class TConsoleOutput {
public:
    explicit TConsoleOutput(int fd, size_t bufferSize = 1 << 20);
    ~TConsoleOutput();
    TConsoleOutput(const TConsoleOutput&) = delete;
    TConsoleOutput& operator=(const TConsoleOutput&) = delete;

    void Write(std::string_view text) {
        if (text.size() > buffer_.capacity() - buffer_.size()) Drain(text);
        else buffer_.append(text);
    }
    // Hands everything gathered to the descriptor; raises EInOutError on failure.
    void Flush();
    // Flush that never raises (for the failure path); returns false on failure.
    bool TryFlush() noexcept;

private:
    void Drain(std::string_view more);
    bool WriteAll(const char* data, size_t size) noexcept;

    int fd_;
    std::string buffer_;
    int lastError_ = 0;
};

}  // namespace quiddoc
