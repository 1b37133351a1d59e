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

    // Inline, so that a piece of known size is copied without a call, and
    // one of up to 32 bytes (most names, values and paths) as well.
    void Write(std::string_view text) {
        if (text.size() > capacity_ - size_) {
            Drain(text);
            return;
        }
        CopyBytes(buffer_.get() + size_, text.data(), text.size());
        size_ += text.size();
    }
    // Hands everything gathered to the descriptor; raises EInOutError on failure.
    void Flush();
    // Flush that never raises (for the failure path); returns false on failure.
    bool TryFlush() noexcept;

private:
    // n bytes from from to to; up to 32 of them as two overlapping moves of
    // the largest size that fits, which touch no byte outside either range.
    static void CopyBytes(char* to, const char* from, size_t n) {
        if (n > 32) {
            std::memcpy(to, from, n);
        } else if (n >= 16) {
            CopyEnds<16>(to, from, n);
        } else if (n >= 8) {
            CopyEnds<8>(to, from, n);
        } else if (n >= 4) {
            CopyEnds<4>(to, from, n);
        } else if (n > 0) {
            to[0] = from[0];
            to[n / 2] = from[n / 2];
            to[n - 1] = from[n - 1];
        }
    }
    // The first and the last block bytes of n (block <= n <= 2 * block).
    template <size_t block>
    static void CopyEnds(char* to, const char* from, size_t n) {
        char head[block], tail[block];
        std::memcpy(head, from, block);
        std::memcpy(tail, from + n - block, block);
        std::memcpy(to, head, block);
        std::memcpy(to + n - block, tail, block);
    }
    void Drain(std::string_view more);
    bool WriteAll(const char* data, size_t size) noexcept;

    int fd_;
    std::unique_ptr<char[]> buffer_;
    size_t capacity_;
    size_t size_ = 0;
    int lastError_ = 0;
};

}  // namespace quiddoc
