// Hash index from text to entry: open addressing with linear probing. A slot
// holds the entry's 32-bit arena reference (0 = empty slot) and the low 32
// bits of its text's hash, so that probing past other entries and growing
// the table read no entry; a hit reads the slot and then the entry, whose
// header and text lie together.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

#include "kxStringTable/SameBytes.h"
#include "kxStringTable/SymbolArena.h"

namespace quiddoc {

class TkxSymbolIndex {
public:
    explicit TkxSymbolIndex(const TkxSymbolArena& arena);
    ~TkxSymbolIndex();
    TkxSymbolIndex(const TkxSymbolIndex&) = delete;
    TkxSymbolIndex& operator=(const TkxSymbolIndex&) = delete;

    // Seeded per index: the same text hashes differently in another index.
    uint64_t Hash(std::string_view text) const {
        return text.size() <= 16 ? HashShort(text.data(), text.size()) : HashLong(text.data(), text.size());
    }

    // The indexed entry whose text equals text, or nullptr.
    const TkxSymbol* Find(std::string_view text, uint64_t hash) const {
        if (slotCount_ == 0) return nullptr;
        const uint32_t ref = RefOf(slots_[SlotOf(text, hash)]);
        return ref != 0 ? arena_.At(ref) : nullptr;
    }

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
    // Bytes of the slot array.
    size_t SlotBytes() const { return slotCount_ * sizeof(uint64_t); }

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

    static bool SameText(const TkxSymbol& entry, std::string_view text) {
        return static_cast<size_t>(entry.ByteCount) == text.size() && SameBytes(entry.Text(), text.data(), text.size());
    }
    // The slot of the entry whose text equals text, or else the empty slot
    // where it would go (0 while there are no slots). Inline: every lookup
    // and every new entry probes.
    size_t SlotOf(std::string_view text, uint64_t hash) const {
        if (slotCount_ == 0) return 0;
        const size_t mask = slotCount_ - 1;
        const uint64_t hashBits = hash & 0xFFFFFFFFu;
        for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
            const uint64_t entry = slots_[slot];
            if (entry == 0) return slot;
            if (HashBitsOf(entry) == hashBits && SameText(*arena_.At(RefOf(entry)), text)) return slot;
        }
    }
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
    uint64_t seeds_[3];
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
