// One string table entry, the order of texts used for lookup by text, and a
// non-owning list of entries kept in that order.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/Object.h"

namespace quiddoc {

// The header of an entry; the table keeps the entry's ByteCount bytes of
// UTF-8 text (not terminated) directly behind it, so entries are never
// copied, only referred to. The table keeps the rest beside the entries:
// the reference of each id, and by id the use counts and the styles read
// from the stream form.
struct TkxSymbol {
    int32_t ByteCount = 0;  // bytes of text

    const char* Text() const { return reinterpret_cast<const char*>(this + 1); }
    char* Text() { return reinterpret_cast<char*>(this + 1); }
    std::string_view View() const { return {Text(), static_cast<size_t>(ByteCount)}; }
};
static_assert(sizeof(TkxSymbol) == 4, "an entry's header is its byte count");

// Orders texts by byte count, shorter first; texts of equal length by their
// bytes as unsigned values, compared from both ends inward: first, last,
// second, second-to-last, ... The first differing byte decides.
// Returns < 0, 0 or > 0.
int CompareSymbols(std::string_view a, std::string_view b);
int CompareSymbols(const TkxSymbol& a, const TkxSymbol& b);

class TkxSymbolList : public TObject {
public:
    const char* ClassName() const override { return "TkxSymbolList"; }

    int32_t Count() const { return static_cast<int32_t>(items_.size()); }
    // The entry at index, nullptr outside the list.
    const TkxSymbol* Items(int32_t index) const;

    void Add(const TkxSymbol* symbol) { items_.push_back(symbol); }
    // Fails with EListError for an index outside 0..Count.
    void Insert(int32_t index, const TkxSymbol* symbol);
    void Clear() { items_.clear(); }
    void Reserve(size_t count) { items_.reserve(count); }

    // Brings the entries into CompareSymbols order.
    void SortByText();

    // Binary search of a list in CompareSymbols order. True with the index of
    // the entry whose text equals probe; false with the index where probe
    // would be inserted.
    bool FindSymbol(std::string_view probe, int32_t& index) const;

private:
    std::vector<const TkxSymbol*> items_;
};

}  // namespace quiddoc
