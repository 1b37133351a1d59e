/*
 * Stream forms of the cardinal reader and writer: bytes are read one at a time through
 * AddCardinalByte, and PutCardinal's bytes are written in one call.
 */
#include "kxStringTable/Cardinal.h"

namespace quiddoc {

namespace {
constexpr int kMaxCardinalBytes = 5;
}  // namespace

bool ReadTableCardinal(TStream& stream, uint32_t& value) {
    value = 0;
    for (int index = 0;; ++index) {
        uint8_t byte = 0;
        // Reading stops as soon as AddCardinalByte answers Last or Malformed, so a sixth byte is
        // never read.
        if (stream.Read(&byte, 1) != 1) return false;
        const TkxCardinalByte step = AddCardinalByte(byte, index, value);
        if (step != TkxCardinalByte::More) return step == TkxCardinalByte::Last;
    }
}

uint32_t ReadTableCardinal(TStream& stream) {
    uint32_t value = 0;
    ReadTableCardinal(stream, value);
    return value;
}

void WriteTableCardinal(TStream& stream, uint32_t value) {
    uint8_t bytes[kMaxCardinalBytes];
    // For example, 300 gives two bytes, 0xAC then 0x02.
    stream.WriteBuffer(bytes, PutCardinal(bytes, value) - bytes);
}

void WriteTableText(TStream& stream, std::string_view text) {
    if (!text.empty()) stream.WriteBuffer(text.data(), static_cast<int64_t>(text.size()));
}

}  // namespace quiddoc
