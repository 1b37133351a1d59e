// The variable-length cardinal of the stream forms: seven bits per byte,
// lowest group first, high bit set on every byte but the last.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/Stream.h"

namespace quiddoc {

// Reads one cardinal. Returns false when the stream ends before the last byte,
// when a fifth byte carries bits above bit 31, or when a sixth byte would
// follow (that byte is left unread); value then holds the bits gathered so far.
bool ReadTableCardinal(TStream& stream, uint32_t& value);

// Reads one cardinal; a malformed or cut-off number yields the bits gathered
// so far (0 at the end of the stream).
uint32_t ReadTableCardinal(TStream& stream);

enum class TkxCardinalByte : uint8_t { More, Last, Malformed };

// Adds byte number index (0 to 4) of a cardinal to value. Of the fifth
// byte's group only bits 28 to 31 fit; a fifth byte with more bits, or one
// that announces a sixth, is malformed (its bits that fit are added).
inline TkxCardinalByte AddCardinalByte(uint8_t byte, int index, uint32_t& value) {
    const bool fifth = index == 4;
    const uint8_t group = byte & (fifth ? 0x0F : 0x7F);
    value |= static_cast<uint32_t>(group) << (7 * index);
    if ((byte & 0x80) != 0) return fifth ? TkxCardinalByte::Malformed : TkxCardinalByte::More;
    return !fifth || group == byte ? TkxCardinalByte::Last : TkxCardinalByte::Malformed;
}

// ReadTableCardinal over memory: reads from p, never at or past end, and
// leaves p after the bytes read.
inline bool ReadMemoryCardinal(const uint8_t*& p, const uint8_t* end, uint32_t& value) {
    if (p < end && *p < 0x80) {
        value = *p++;
        return true;
    }
    value = 0;
    for (int index = 0; p < end; ++index) {
        const TkxCardinalByte step = AddCardinalByte(*p++, index, value);
        if (step != TkxCardinalByte::More) return step == TkxCardinalByte::Last;
    }
    return false;
}

// Writes one cardinal: one to five bytes.
void WriteTableCardinal(TStream& stream, uint32_t value);

// Puts one cardinal at out (room for five bytes) and answers the end.
inline uint8_t* PutCardinal(uint8_t* out, uint32_t value) {
    while (value > 0x7F) {
        *out++ = static_cast<uint8_t>(value | 0x80);
        value >>= 7;
    }
    *out++ = static_cast<uint8_t>(value);
    return out;
}

// Writes the bytes of text, no length; nothing for an empty text.
void WriteTableText(TStream& stream, std::string_view text);

}  // namespace quiddoc
