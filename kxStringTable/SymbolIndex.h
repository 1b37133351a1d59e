// Hash index from text to entry: open addressing with linear probing, one
// 32-bit arena reference per slot (0 = empty slot). A hit reads the slot and
// then the entry, whose header and text lie together.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "kxStringTable/SymbolArena.h"

namespace quiddoc {

class TkxSymbolIndex {
public:
    explicit TkxSymbolIndex(const TkxSymbolArena& arena);

    uint64_t Hash(std::string_view text) const;

    // The indexed entry whose text equals text, or nullptr.
    const TkxSymbol* Find(std::string_view text, uint64_t hash) const;

    // The indexed entry whose text equals text; without one, makeEntry()
    // stores an entry for text and returns its reference, which is indexed.
    // added tells which happened.
    template <class MakeEntry>
    TkxSymbol* FindOrAdd(std::string_view text, uint64_t hash, MakeEntry&& makeEntry, bool& added);

    void Clear();
    int32_t Count() const { return count_; }

private:
    size_t SlotOf(std::string_view text, uint64_t hash) const;
    bool Full() const { return (static_cast<size_t>(count_) + 1) * 2 > slots_.size(); }
    void Grow();

    const TkxSymbolArena& arena_;
    std::vector<uint32_t> slots_;
    int32_t count_ = 0;
    uint64_t seed_;
};

template <class MakeEntry>
TkxSymbol* TkxSymbolIndex::FindOrAdd(std::string_view text, uint64_t hash, MakeEntry&& makeEntry, bool& added) {
    size_t slot = SlotOf(text, hash);
    added = slots_.empty() || slots_[slot] == 0;
    if (!added) return arena_.At(slots_[slot]);
    if (Full()) {
        Grow();
        slot = SlotOf(text, hash);
    }
    const uint32_t ref = makeEntry();
    slots_[slot] = ref;
    ++count_;
    return arena_.At(ref);
}

}  // namespace quiddoc
