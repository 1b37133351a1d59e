// Reading position over bytes held in memory (a memory stream or a mapped
// file): the header and the node records are read with plain memory reads
// instead of a stream call per byte.
#pragma once

#include <cstddef>
#include <cstdint>

#include "binxml/CardinalDecoder.h"

namespace quiddoc {

class TkxMemoryCursor {
public:
    // Over the size bytes at data, starting at position (clamped to size).
    TkxMemoryCursor(const uint8_t* data, size_t size, size_t position)
        : data_(data), here_(data + (position < size ? position : size)), end_(data + size) {}

    // One cardinal. More means the bytes ended inside the number (value 0).
    TkxCardinalStep ReadCardinal(uint32_t& value) {
        if (here_ < end_ && *here_ < 0x80) {
            value = *here_++;
            return TkxCardinalStep::Done;
        }
        value = 0;
        TkxCardinalDecoder decoder;
        TkxCardinalStep step = TkxCardinalStep::More;
        while (step == TkxCardinalStep::More && here_ < end_) step = decoder.Add(*here_++);
        if (step == TkxCardinalStep::Done) value = decoder.Value();
        return step;
    }

    // Takes count bytes when that many are left.
    bool Take(size_t count, const uint8_t*& bytes) {
        if (Left() < count) return false;
        bytes = here_;
        here_ += count;
        return true;
    }

    // The unread bytes: Here() up to End().
    const uint8_t* Here() const { return here_; }
    const uint8_t* End() const { return end_; }
    size_t Left() const { return static_cast<size_t>(end_ - here_); }
    void Skip(size_t count) { here_ += count < Left() ? count : Left(); }
    // Moves to at, which lies between Here() and End().
    void MoveTo(const uint8_t* at) { here_ = at; }
    // Offset from the start of the bytes.
    int64_t Position() const { return here_ - data_; }

private:
    const uint8_t* data_;
    const uint8_t* here_;
    const uint8_t* end_;
};

}  // namespace quiddoc
