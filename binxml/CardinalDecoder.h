// Decoding of the packed cardinal one byte at a time: seven bits per byte,
// lowest group first, high bit set on every byte but the last. A fifth byte
// may carry bits 28 to 31; bits above 31 or a sixth byte make the number too
// long.
#pragma once

#include <cstdint>

namespace quiddoc {

enum class TkxCardinalStep : uint8_t { More, Done, TooLong };

class TkxCardinalDecoder {
public:
    static constexpr int MaxBytes = 5;

    TkxCardinalStep Add(uint8_t byte) {
        const uint8_t group = byte & kGroupBits;
        const bool last = count_ == MaxBytes - 1;
        if (last && group > kLastGroupBits) return TkxCardinalStep::TooLong;
        value_ |= static_cast<uint32_t>(group) << (7 * count_);
        ++count_;
        if ((byte & kMoreFollows) == 0) return TkxCardinalStep::Done;
        return last ? TkxCardinalStep::TooLong : TkxCardinalStep::More;
    }

    uint32_t Value() const { return value_; }

private:
    static constexpr uint8_t kMoreFollows = 0x80;
    static constexpr uint8_t kGroupBits = 0x7F;
    static constexpr uint8_t kLastGroupBits = 0x0F;  // bits 28 to 31

    uint32_t value_ = 0;
    int count_ = 0;
};

}  // namespace quiddoc
