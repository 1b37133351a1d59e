// Hash index from text to entry: open addressing with linear probing. A slot
// holds the entry's 32-bit arena reference (0 = empty slot) and the low 32
// bits of its text's hash, so that probing past other entries and growing
// the table read no entry; a hit reads the slot and then the entry, whose
// header and text lie together.
#pragma once

#include <cstdint>
#include <string_view>

#include "kxStringTable/SymbolArena.h"

namespace quiddoc {

class TkxSymbolIndex {
public:
    explicit TkxSymbolIndex(const TkxSymbolArena& arena);
    ~TkxSymbolIndex();
    TkxSymbolIndex(const TkxSymbolIndex&) = delete;
    TkxSymbolIndex& operator=(const TkxSymbolIndex&) = delete;

    uint64_t Hash(std::string_view text) const;

    // The indexed entry whose text equals text, or nullptr.
    const TkxSymbol* Find(std::string_view text, uint64_t hash) const;

    // The indexed entry whose text equals text; without one, makeEntry()
    // stores an entry for text and returns its reference, which is indexed.
    // added tells which happened.
    template <class MakeEntry>
    TkxSymbol* FindOrAdd(std::string_view text, uint64_t hash, MakeEntry&& makeEntry, bool& added);

    // Starts fetching the home slot of hash.
    void Prefetch(uint64_t hash) const {
        if (slotCount_ != 0) __builtin_prefetch(&slots_[hash & (slotCount_ - 1)], 1);
    }

    // Room for count entries in all without growing.
    void Reserve(size_t count);
    void Clear();
    int32_t Count() const { return count_; }

private:
    size_t SlotOf(std::string_view text, uint64_t hash) const;
    static uint64_t MakeSlot(uint64_t hash, uint32_t ref) { return hash << 32 | ref; }
    static uint32_t RefOf(uint64_t slot) { return static_cast<uint32_t>(slot); }
    // The hash bits kept in a slot; the home slot of an entry follows from
    // them as long as the table has fewer than 2^32 slots.
    static uint64_t HashBitsOf(uint64_t slot) { return slot >> 32; }
    bool Full() const { return (static_cast<size_t>(count_) + 1) * 2 > slotCount_; }
    void Grow() { Rehash(slotCount_ == 0 ? kMinSlots : slotCount_ * 2); }
    void Rehash(size_t slotCount);

    static constexpr size_t kMinSlots = 16;

    const TkxSymbolArena& arena_;
    uint64_t* slots_ = nullptr;  // slotCount_ slots, a power of two; none before the first entry
    size_t slotCount_ = 0;
    int32_t count_ = 0;
    uint64_t seed_;
};

template <class MakeEntry>
TkxSymbol* TkxSymbolIndex::FindOrAdd(std::string_view text, uint64_t hash, MakeEntry&& makeEntry, bool& added) {
    size_t slot = SlotOf(text, hash);
    added = slotCount_ == 0 || slots_[slot] == 0;
    if (!added) return arena_.At(RefOf(slots_[slot]));
    if (Full()) {
        Grow();
        slot = SlotOf(text, hash);
    }
    const uint32_t ref = makeEntry();
    slots_[slot] = MakeSlot(hash, ref);
    ++count_;
    return arena_.At(ref);
}

}  // namespace quiddoc
