// Growable raw byte buffer for readers that fill it in place: growing keeps
// the content, leaves new bytes uninitialised and raises the capacity
// geometrically, so appending chunk by chunk stays linear.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace quiddoc {

class TkxByteBuffer {
public:
    TkxByteBuffer() = default;
    ~TkxByteBuffer() { std::free(data_); }
    TkxByteBuffer(const TkxByteBuffer&) = delete;
    TkxByteBuffer& operator=(const TkxByteBuffer&) = delete;

    char* Data() noexcept { return data_; }
    const char* Data() const noexcept { return data_; }
    size_t Length() const noexcept { return length_; }
    size_t Capacity() const noexcept { return capacity_; }

    // Sets the length; bytes up to the old length are kept, further bytes
    // are unspecified. Shrinking keeps the capacity.
    void Resize(size_t length) {
        if (length > capacity_) Reallocate(length);
        length_ = length;
    }

private:
    // realloc lets large blocks grow by remapping pages instead of copying.
    void Reallocate(size_t needed) {
        size_t capacity = capacity_ < 64 ? 64 : capacity_;
        while (capacity < needed) capacity = capacity > (SIZE_MAX / 2) ? needed : capacity * 2;
        void* grown = std::realloc(data_, capacity);
        if (grown == nullptr) throw std::bad_alloc();
        data_ = static_cast<char*>(grown);
        capacity_ = capacity;
    }

    char* data_ = nullptr;
    size_t length_ = 0;
    size_t capacity_ = 0;
};

}  // namespace quiddoc
