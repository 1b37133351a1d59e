// Growable output of the binary form: cardinals and byte runs are put
// straight into one block, which reaches the stream or file in one write.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "kxStringTable/Cardinal.h"

namespace quiddoc {

class TkxByteOutput {
public:
    TkxByteOutput() = default;
    ~TkxByteOutput();
    TkxByteOutput(const TkxByteOutput&) = delete;
    TkxByteOutput& operator=(const TkxByteOutput&) = delete;

    void PutCardinal(uint32_t value) {
        if (limit_ - end_ < kMaxCardinalBytes) Grow(kMaxCardinalBytes);
        end_ = quiddoc::PutCardinal(end_, value);
    }
    void PutBytes(const void* bytes, size_t count) {
        if (static_cast<size_t>(limit_ - end_) < count) Grow(count);
        if (count > 0) std::memcpy(end_, bytes, count);
        end_ += count;
    }
    void PutText(std::string_view text) { PutBytes(text.data(), text.size()); }

    // Room for bytes more without growing.
    void Reserve(size_t bytes) {
        if (static_cast<size_t>(limit_ - end_) < bytes) Grow(bytes);
    }

    const uint8_t* Data() const { return data_; }
    size_t Size() const { return static_cast<size_t>(end_ - data_); }

private:
    static constexpr ptrdiff_t kMaxCardinalBytes = 5;
    // Makes room for more bytes; the capacity at least doubles.
    void Grow(size_t more);

    uint8_t* data_ = nullptr;
    uint8_t* end_ = nullptr;
    uint8_t* limit_ = nullptr;
};

}  // namespace quiddoc
