// Buffered writer for standard output: lines gather in one large buffer and
// reach the file descriptor in big writes. A failed write raises EInOutError.
#pragma once

#include <cstring>
#include <memory>
#include <string_view>

namespace quiddoc {

class TConsoleOutput {
public:
    explicit TConsoleOutput(int fd, size_t bufferSize = 1 << 20);
    ~TConsoleOutput();
    TConsoleOutput(const TConsoleOutput&) = delete;
    TConsoleOutput& operator=(const TConsoleOutput&) = delete;

    // Inline, so that a piece of known size is copied without a call.
    void Write(std::string_view text) {
        if (text.size() > capacity_ - size_) {
            Drain(text);
            return;
        }
        if (text.empty()) return;  // an empty view may have no data to copy from
        std::memcpy(buffer_.get() + size_, text.data(), text.size());
        size_ += text.size();
    }
    // Hands everything gathered to the descriptor; raises EInOutError on failure.
    void Flush();
    // Flush that never raises (for the failure path); returns false on failure.
    bool TryFlush() noexcept;

private:
    void Drain(std::string_view more);
    bool WriteAll(const char* data, size_t size) noexcept;

    int fd_;
    std::unique_ptr<char[]> buffer_;
    size_t capacity_;
    size_t size_ = 0;
    int lastError_ = 0;
};

}  // namespace quiddoc
