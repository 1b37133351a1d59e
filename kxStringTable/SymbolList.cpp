/*
 * Implements the text order used for lookup and the entry list kept in it. CompareSymbols settles
 * length first, so texts of unequal size never have their bytes read. SortByText and FindSymbol
 * both go through it, so a list must be sorted, or built by inserting at the index FindSymbol
 * returns, before it is searched.
 */
#include "kxStringTable/SymbolList.h"

#include <algorithm>
#include <cstring>

#include "platform/Exceptions.h"
#include "platform/Format.h"

namespace quiddoc {

int CompareSymbols(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    // Equal texts, two empty ones included, stop here, so the loop runs only on texts that differ
    // and back = size - 1 cannot wrap.
    if (a.empty() || std::memcmp(a.data(), b.data(), a.size()) == 0) return 0;
    const auto* pa = reinterpret_cast<const unsigned char*>(a.data());
    const auto* pb = reinterpret_cast<const unsigned char*>(b.data());
    size_t front = 0;
    size_t back = a.size() - 1;
    // For 4 bytes the order is 0, 3, 1, 2: "abcd" against "abxd" is decided on the second pass at
    // pa[back] = byte 2, giving -1.
    while (front <= back) {
        if (pa[front] != pb[front]) return pa[front] < pb[front] ? -1 : 1;
        if (pa[back] != pb[back]) return pa[back] < pb[back] ? -1 : 1;
        ++front;
        --back;
    }
    return 0;  // not reached: the texts differ somewhere
}

int CompareSymbols(const TkxSymbol& a, const TkxSymbol& b) { return CompareSymbols(a.View(), b.View()); }

const TkxSymbol* TkxSymbolList::Items(int32_t index) const {
    if (index < 0 || index >= Count()) return nullptr;
    return items_[static_cast<size_t>(index)];
}

void TkxSymbolList::Insert(int32_t index, const TkxSymbol* symbol) {
    if (index < 0 || index > Count()) throw EListError(FormatText("List index out of bounds (%d)", index));
    items_.insert(items_.begin() + index, symbol);
}

void TkxSymbolList::SortByText() {
    std::sort(items_.begin(), items_.end(),
              [](const TkxSymbol* a, const TkxSymbol* b) { return CompareSymbols(*a, *b) < 0; });
}

bool TkxSymbolList::FindSymbol(std::string_view probe, int32_t& index) const {
    int32_t lo = 0;
    int32_t hi = Count();
    while (lo < hi) {
        const int32_t mid = lo + (hi - lo) / 2;
        const int order = CompareSymbols(items_[static_cast<size_t>(mid)]->View(), probe);
        if (order < 0) {
            lo = mid + 1;
        } else if (order > 0) {
            hi = mid;
        } else {
            index = mid;
            return true;
        }
    }
    // lo is the first entry ordering after probe, so inserting there keeps the list sorted.
    index = lo;
    return false;
}

}  // namespace quiddoc
