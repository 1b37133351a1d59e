// Growable raw byte buffer for readers that fill it in place: growing keeps
// the content, leaves new bytes uninitialised and raises the capacity
// geometrically, so appending chunk by chunk stays linear.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

namespace quiddoc {

class TkxByteBuffer {
public:
    char* Data() noexcept { return data_.get(); }
    const char* Data() const noexcept { return data_.get(); }
    size_t Length() const noexcept { return length_; }
    size_t Capacity() const noexcept { return capacity_; }

    // Sets the length; bytes up to the old length are kept, further bytes
    // are unspecified. Shrinking keeps the capacity.
    void Resize(size_t length) {
        if (length > capacity_) Reallocate(length);
        length_ = length;
    }

private:
    void Reallocate(size_t needed) {
        size_t capacity = capacity_ < 64 ? 64 : capacity_;
        while (capacity < needed) capacity = capacity > (SIZE_MAX / 2) ? needed : capacity * 2;
        std::unique_ptr<char[]> grown(new char[capacity]);
        if (length_ > 0) std::memcpy(grown.get(), data_.get(), length_);
        data_ = std::move(grown);
        capacity_ = capacity;
    }

    std::unique_ptr<char[]> data_;
    size_t length_ = 0;
    size_t capacity_ = 0;
};

}  // namespace quiddoc
