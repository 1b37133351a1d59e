#include "kxStringTable/RecentTextIds.h"

#include <cstring>

#include "kxStringTable/kxStringTable.h"

namespace quiddoc {

namespace {

template <class T>
T LoadAt(const char* p) {
    T value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

// A quick key from the length and the bytes at both ends.
uint64_t KeyOf(std::string_view text) {
    const char* p = text.data();
    const size_t n = text.size();
    uint64_t bits;
    if (n >= 8) {
        bits = LoadAt<uint64_t>(p) ^ (LoadAt<uint64_t>(p + n - 8) << 1);
    } else if (n >= 4) {
        bits = LoadAt<uint32_t>(p) | static_cast<uint64_t>(LoadAt<uint32_t>(p + n - 4)) << 32;
    } else {
        bits = static_cast<uint8_t>(p[0]) | static_cast<uint64_t>(static_cast<uint8_t>(p[n / 2])) << 8 |
               static_cast<uint64_t>(static_cast<uint8_t>(p[n - 1])) << 16;
    }
    return (bits ^ (n * 0xC2B2AE3D27D4EB4Full)) * 0x9E3779B97F4A7C15ull;
}

}  // namespace

int32_t TkxRecentTextIds::Intern(TkxSymbolTable& table, std::string_view text) {
    if (text.empty()) return 0;
    const uint64_t key = KeyOf(text);
    TSlot& slot = slots_[key >> (64 - kSlotBits)];
    const auto check = static_cast<uint32_t>(key);
    if (slot.Id != 0 && slot.Check == check) {
        const TkxSymbol* entry = table.Symbol(slot.Id);
        if (entry && entry->View() == text) return slot.Id;
    }
    const int32_t id = table.Intern(text);
    slot = {check, id};
    return id;
}

}  // namespace quiddoc
