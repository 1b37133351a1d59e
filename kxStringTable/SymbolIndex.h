// Hash index from text to entry: open addressing with linear probing over
// 4-byte slots (0 = empty). With k the binary log of the slot count, a slot
// holds the entry's id in its k low bits (ids stay below the slot count),
// then 4 bits of the entry's distance from its home slot (15 for 15 or
// more), then hash bits k to 27 above them. Probing past other entries thus
// mostly reads no entry, and growing finds each entry's new home from its
// slot alone: the old home, and the next hash bit. From 2^28 slots on, a
// slot holds the id alone and growing hashes the texts again.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "kxStringTable/SameBytes.h"
#include "kxStringTable/SymbolArena.h"

namespace quiddoc {

class TkxSymbolIndex {
public:
    // refs: the arena reference of each id (id k at index k - 1), kept by
    // the owner; every id handed to the index must have one.
    TkxSymbolIndex(const TkxSymbolArena& arena, const std::vector<uint32_t>& refs);
    ~TkxSymbolIndex();
    TkxSymbolIndex(const TkxSymbolIndex&) = delete;
    TkxSymbolIndex& operator=(const TkxSymbolIndex&) = delete;

    // Seeded per index: the same text hashes differently in another index.
    uint64_t Hash(std::string_view text) const {
        return text.size() <= 16 ? HashShort(text.data(), text.size()) : HashLong(text.data(), text.size());
    }

    // The id of the indexed entry whose text equals text, or 0.
    int32_t Find(std::string_view text, uint64_t hash) const {
        if (slotCount_ == 0) return 0;
        return IdOf(slots_[SlotOf(text, hash)]);
    }

    // The id of the indexed entry whose text equals text; without one,
    // makeEntry() gives the id of an entry for text (its reference in refs
    // by then, the id at most refs.size() + 1 as it was before the call),
    // which is indexed. added tells which happened.
    template <class MakeEntry>
    int32_t FindOrAdd(std::string_view text, uint64_t hash, MakeEntry&& makeEntry, bool& added);

    // Starts fetching the home slot of hash.
    void Prefetch(uint64_t hash) const {
        if (slotCount_ != 0) __builtin_prefetch(&slots_[hash & (slotCount_ - 1)], 1);
    }

    // Room for count entries with ids up to count without growing.
    void Reserve(size_t count);
    // Gives every indexed id k the id remap[k] (refs already renumbered).
    void Renumber(const std::vector<int32_t>& remap);
    void Clear();
    // Clear that keeps the slots (zeroed) for the entries that follow.
    void Empty() {
        if (slots_) std::memset(slots_, 0, slotCount_ * sizeof(uint32_t));
        count_ = 0;
    }
    int32_t Count() const { return count_; }
    // Bytes of the slot array.
    size_t SlotBytes() const { return slotCount_ * sizeof(uint32_t); }

private:
    static uint64_t Load64(const char* p) {
        uint64_t v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    static uint64_t Load32(const char* p) {
        uint32_t v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    // The high and low halves of the full product folded into one.
    static uint64_t Fold(uint64_t a, uint64_t b) {
        const unsigned __int128 product = static_cast<unsigned __int128>(a) * b;
        return static_cast<uint64_t>(product) ^ static_cast<uint64_t>(product >> 64);
    }
    // Mixes the two words that hold a text's bytes, and its length, into the
    // hash. Both words are keyed by a seed, so no chosen text zeroes a factor.
    uint64_t Finish(uint64_t a, uint64_t b, size_t length) const {
        return Fold(Fold(a ^ seeds_[0], b ^ seeds_[1]) ^ length, seeds_[2]);
    }
    // Texts of up to 16 bytes: two (overlapping) loads cover every byte.
    uint64_t HashShort(const char* p, size_t n) const {
        if (n >= 8) return Finish(Load64(p), Load64(p + n - 8), n);
        if (n >= 4) return Finish(Load32(p), Load32(p + n - 4), n);
        if (n == 0) return Finish(0, 0, 0);
        const auto byte = [p](size_t k) { return static_cast<uint64_t>(static_cast<unsigned char>(p[k])); };
        return Finish(byte(0) << 16 | byte(n / 2) << 8 | byte(n - 1), 0, n);
    }
    uint64_t HashLong(const char* p, size_t n) const;

    const TkxSymbol& EntryOf(uint32_t id) const { return *arena_.At(refs_[id - 1]); }
    static bool SameText(const TkxSymbol& entry, std::string_view text) {
        return static_cast<size_t>(entry.ByteCount) == text.size() && SameBytes(entry.Text(), text.data(), text.size());
    }
    int32_t IdOf(uint32_t slot) const { return static_cast<int32_t>(slot & idMask_); }
    // The hash bits a slot keeps, in their place (hash bits k to 27 in slot
    // bits k + 4 to 31).
    uint32_t CheckOf(uint64_t hash) const { return static_cast<uint32_t>(hash << kShiftBits) & checkMask_; }
    // The slot of id at position slot: its check bits and its distance from
    // the home slot of hash.
    uint32_t MakeSlot(uint64_t hash, uint32_t id, size_t slot) const {
        if (!keepsHash_) return id;
        const size_t shift = std::min<size_t>((slot - hash) & (slotCount_ - 1), kFarShift);
        return CheckOf(hash) | static_cast<uint32_t>(shift) << idBits_ | id;
    }
    // The slot of the entry whose text equals text, or else the empty slot
    // where it would go (0 while there are no slots). Inline: every lookup
    // and every new entry probes.
    size_t SlotOf(std::string_view text, uint64_t hash) const {
        if (slotCount_ == 0) return 0;
        const size_t mask = slotCount_ - 1;
        const uint32_t check = CheckOf(hash);
        for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
            const uint32_t entry = slots_[slot];
            if (entry == 0) return slot;
            if ((entry & checkMask_) == check && SameText(EntryOf(entry & idMask_), text)) return slot;
        }
    }
    // At most half the slots are used, and every id stays below the count.
    bool Full() const {
        return (static_cast<size_t>(count_) + 1) * 2 > slotCount_ || refs_.size() + 1 >= slotCount_;
    }
    void Grow();
    // Moves the indexed entries into slotCount slots (not fewer than now);
    // remap, when given, renumbers them on the way.
    void Rehash(size_t slotCount, const std::vector<int32_t>* remap = nullptr);
    // Rehash into twice the slots of old, all entries placed by their slots.
    void Double(const uint32_t* old, size_t oldCount);
    // Sets the slot layout for slotCount slots.
    void SetLayout(size_t slotCount);
    // Puts id into the empty slot its hash leads to; of the hash, bits 0 to
    // 27 are enough.
    void Place(uint32_t id, uint64_t hash) {
        const size_t mask = slotCount_ - 1;
        size_t slot = hash & mask;
        while (slots_[slot] != 0) slot = (slot + 1) & mask;
        slots_[slot] = MakeSlot(hash, id, slot);
    }

    static constexpr size_t kMinSlots = 16;
    static constexpr unsigned kShiftBits = 4;
    static constexpr size_t kFarShift = (1u << kShiftBits) - 1;
    // Hash bits below this many are kept in the slots.
    static constexpr unsigned kKeptHashBits = 32 - kShiftBits;

    const TkxSymbolArena& arena_;
    const std::vector<uint32_t>& refs_;
    uint32_t* slots_ = nullptr;  // slotCount_ slots, a power of two; none before the first entry
    size_t slotCount_ = 0;
    unsigned idBits_ = 0;  // k
    uint32_t idMask_ = 0;  // slotCount_ - 1: the bits of a slot that hold the id
    uint32_t checkMask_ = 0;  // the check bits of a slot
    bool keepsHash_ = false;  // whether slots keep the shift and check bits
    int32_t count_ = 0;
    uint64_t seeds_[3];
};

template <class MakeEntry>
int32_t TkxSymbolIndex::FindOrAdd(std::string_view text, uint64_t hash, MakeEntry&& makeEntry, bool& added) {
    size_t slot = SlotOf(text, hash);
    added = slotCount_ == 0 || slots_[slot] == 0;
    if (!added) return IdOf(slots_[slot]);
    if (Full()) {
        Grow();
        slot = SlotOf(text, hash);
    }
    const int32_t id = makeEntry();
    slots_[slot] = MakeSlot(hash, static_cast<uint32_t>(id), slot);
    ++count_;
    return id;
}

}  // namespace quiddoc
