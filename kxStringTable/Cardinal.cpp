#include "kxStringTable/Cardinal.h"

namespace quiddoc {

namespace {
constexpr int kMaxCardinalBytes = 5;
constexpr uint8_t kMoreFollows = 0x80;
constexpr uint8_t kGroupBits = 0x7F;
// Of the fifth byte's group only bits 28-31 fit into 32 bits.
constexpr uint8_t kLastGroupBits = 0x0F;
}  // namespace

bool ReadTableCardinal(TStream& stream, uint32_t& value) {
    value = 0;
    for (int index = 0; index < kMaxCardinalBytes; ++index) {
        uint8_t byte = 0;
        if (stream.Read(&byte, 1) != 1) return false;
        const bool last = index == kMaxCardinalBytes - 1;
        const uint8_t group = byte & (last ? kLastGroupBits : kGroupBits);
        value |= static_cast<uint32_t>(group) << (7 * index);
        if ((byte & kMoreFollows) == 0) return !last || group == (byte & kGroupBits);
    }
    return false;  // the fifth byte announced a sixth
}

uint32_t ReadTableCardinal(TStream& stream) {
    uint32_t value = 0;
    ReadTableCardinal(stream, value);
    return value;
}

void WriteTableCardinal(TStream& stream, uint32_t value) {
    uint8_t bytes[kMaxCardinalBytes];
    int count = 0;
    while (value > kGroupBits) {
        bytes[count++] = static_cast<uint8_t>((value & kGroupBits) | kMoreFollows);
        value >>= 7;
    }
    bytes[count++] = static_cast<uint8_t>(value);
    stream.WriteBuffer(bytes, count);
}

void WriteTableText(TStream& stream, std::string_view text) {
    if (!text.empty()) stream.WriteBuffer(text.data(), static_cast<int64_t>(text.size()));
}

}  // namespace quiddoc
