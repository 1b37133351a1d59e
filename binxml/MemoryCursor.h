// Reading position over the bytes of a memory stream: the node records are
// read with plain memory reads instead of a stream call per byte.
#pragma once

#include <cstdint>

#include "binxml/CardinalDecoder.h"
#include "kxStreams/FastMemStream.h"

namespace quiddoc {

class TkxMemoryCursor {
public:
    // Starts at the stream's position. The stream must not be written while
    // the cursor is in use.
    explicit TkxMemoryCursor(TkxFastMemStream& stream)
        : stream_(stream), data_(stream.Memory()), position_(stream.Position()), end_(stream.Size()) {}

    // One cardinal. More means the bytes ended inside the number (value 0).
    TkxCardinalStep ReadCardinal(uint32_t& value) {
        value = 0;
        if (position_ >= 0 && position_ < end_ && data_[position_] < 0x80) {
            value = data_[position_++];
            return TkxCardinalStep::Done;
        }
        TkxCardinalDecoder decoder;
        TkxCardinalStep step = TkxCardinalStep::More;
        while (step == TkxCardinalStep::More && position_ >= 0 && position_ < end_) step = decoder.Add(data_[position_++]);
        if (step == TkxCardinalStep::Done) value = decoder.Value();
        return step;
    }

    // The unread bytes: Here() up to End(); none when the position lies
    // outside the stream.
    const uint8_t* Here() const { return data_ + (InRange() ? position_ : end_); }
    const uint8_t* End() const { return data_ + end_; }
    // Moves to p, between Here() and End().
    void MoveTo(const uint8_t* p) { position_ = p - data_; }

    int64_t Position() const { return position_; }
    // Hands the position back to the stream.
    void Release() { stream_.SetPosition(position_); }

private:
    bool InRange() const { return position_ >= 0 && position_ <= end_; }

    TkxFastMemStream& stream_;
    const uint8_t* data_;
    int64_t position_;
    int64_t end_;
};

}  // namespace quiddoc
