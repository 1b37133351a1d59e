// A small direct-mapped memory of recently interned texts and their ids, put
// in front of the string table while a document is read: names, indentation
// and other repeated texts are found again without hashing the whole text and
// probing the table. Each slot keeps a check of the text's key, so a text
// seen for the first time costs one slot read; a slot is trusted only after
// the table's entry has been compared with the text, so the answer is always
// the id the table itself gives.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace quiddoc {

class TkxSymbolTable;

class TkxRecentTextIds {
public:
    // The id table.Intern(text) gives.
    int32_t Intern(TkxSymbolTable& table, std::string_view text);
    void Reset() { slots_.fill({}); }

private:
    struct TSlot {
        uint32_t Check = 0;
        int32_t Id = 0;
    };
    static constexpr unsigned kSlotBits = 10;

    std::array<TSlot, 1u << kSlotBits> slots_{};
};

}  // namespace quiddoc
