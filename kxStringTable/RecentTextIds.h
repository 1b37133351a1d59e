// A small direct-mapped memory of recently interned texts and their ids, put
// in front of the string table while a document is read: names, indentation
// and other repeated texts are found again without hashing the whole text and
// probing the table. Each slot keeps a check of the text's key, so a text
// seen for the first time costs one slot read; a slot is trusted only after
// the table's entry has been compared with the text, so the answer is always
// the id the table itself gives. The lookup is inline: it runs for every
// name and value of a document.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "kxStringTable/SameBytes.h"
#include "kxStringTable/kxStringTable.h"

namespace quiddoc {

class TkxRecentTextIds {
public:
    // The id table.Intern(text) gives.
    int32_t Intern(TkxSymbolTable& table, std::string_view text) {
        if (text.empty()) return 0;
        const uint64_t key = KeyOf(text);
        TSlot& slot = slots_[key >> (64 - kSlotBits)];
        const auto check = static_cast<uint32_t>(key);
        if (slot.Check == check && slot.Id != 0) {
            const TkxSymbol* entry = table.Symbol(slot.Id);
            if (entry && HoldsText(*entry, text)) return slot.Id;
        }
        return InternMissed(table, text, slot, check);
    }
    void Reset() { slots_.fill({}); }

private:
    struct TSlot {
        uint32_t Check = 0;
        int32_t Id = 0;
    };
    static constexpr unsigned kSlotBits = 10;

    // A quick key from the length and the bytes at both ends.
    static uint64_t KeyOf(std::string_view text) {
        const char* p = text.data();
        const size_t n = text.size();
        uint64_t bits;
        if (n >= 8) {
            bits = LoadUnaligned<uint64_t>(p) ^ (LoadUnaligned<uint64_t>(p + n - 8) << 1);
        } else if (n >= 4) {
            bits = LoadUnaligned<uint32_t>(p) | static_cast<uint64_t>(LoadUnaligned<uint32_t>(p + n - 4)) << 32;
        } else {
            bits = static_cast<uint8_t>(p[0]) | static_cast<uint64_t>(static_cast<uint8_t>(p[n / 2])) << 8 |
                   static_cast<uint64_t>(static_cast<uint8_t>(p[n - 1])) << 16;
        }
        return (bits ^ (n * 0xC2B2AE3D27D4EB4Full)) * 0x9E3779B97F4A7C15ull;
    }
    static bool HoldsText(const TkxSymbol& entry, std::string_view text) {
        return static_cast<size_t>(entry.ByteCount) == text.size() && SameBytes(entry.Text(), text.data(), text.size());
    }
    // Asks the table and remembers its answer in slot.
    int32_t InternMissed(TkxSymbolTable& table, std::string_view text, TSlot& slot, uint32_t check);

    std::array<TSlot, 1u << kSlotBits> slots_{};
};

}  // namespace quiddoc
