// Decoding of the packed cardinal one byte at a time: seven bits per byte,
// lowest group first, high bit set on every byte but the last. A fifth byte
// may carry bits 28 to 31; bits above 31 or a sixth byte make the number too
// long.
#pragma once

#include <cstdint>

#include "kxStringTable/Cardinal.h"

namespace quiddoc {

enum class TkxCardinalStep : uint8_t { More, Done, TooLong };

class TkxCardinalDecoder {
public:
    static constexpr int MaxBytes = 5;

    TkxCardinalStep Add(uint8_t byte) {
        switch (AddCardinalByte(byte, count_++, value_)) {
            case TkxCardinalByte::More: return TkxCardinalStep::More;
            case TkxCardinalByte::Last: return TkxCardinalStep::Done;
            case TkxCardinalByte::Malformed: break;
        }
        return TkxCardinalStep::TooLong;
    }

    // The number once Add has answered Done.
    uint32_t Value() const { return value_; }

private:
    uint32_t value_ = 0;
    int count_ = 0;
};

}  // namespace quiddoc
