// Hash index from text to id over the entries of a string table: open
// addressing with linear probing, one 32-bit id per slot (0 = empty slot).
// The texts themselves stay in the entries; a slot holding id k refers to
// entries[k - 1].
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "kxStringTable/SymbolList.h"

namespace quiddoc {

class TkxSymbolIndex {
public:
    TkxSymbolIndex();

    uint64_t Hash(std::string_view text) const;

    // The indexed id whose text equals text, or 0.
    int32_t Find(std::string_view text, uint64_t hash, const std::vector<TkxSymbol>& entries) const;

    // The indexed id whose text equals text; without one, makeId() appends an
    // entry for text and its id is indexed and returned. added tells which.
    template <class MakeId>
    int32_t FindOrAdd(std::string_view text, uint64_t hash, const std::vector<TkxSymbol>& entries,
                      MakeId&& makeId, bool& added);

    // Replaces every indexed id k by remap[k].
    void Renumber(std::span<const int32_t> remap);

    void Clear();
    int32_t Count() const { return count_; }

private:
    size_t SlotOf(std::string_view text, uint64_t hash, const std::vector<TkxSymbol>& entries) const;
    bool Full() const { return (static_cast<size_t>(count_) + 1) * 2 > slots_.size(); }
    void Grow(const std::vector<TkxSymbol>& entries);

    std::vector<int32_t> slots_;
    int32_t count_ = 0;
    uint64_t seed_;
};

template <class MakeId>
int32_t TkxSymbolIndex::FindOrAdd(std::string_view text, uint64_t hash, const std::vector<TkxSymbol>& entries,
                                  MakeId&& makeId, bool& added) {
    size_t slot = SlotOf(text, hash, entries);
    added = slots_.empty() || slots_[slot] == 0;
    if (!added) return slots_[slot];
    if (Full()) {
        Grow(entries);
        slot = SlotOf(text, hash, entries);
    }
    const int32_t id = makeId();
    slots_[slot] = id;
    ++count_;
    return id;
}

}  // namespace quiddoc
