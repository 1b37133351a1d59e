#include "kxStringTable/SymbolIndex.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstring>

#include "platform/AlignedBlocks.h"

namespace quiddoc {

namespace {

uint64_t Mix(uint64_t h) {
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ull;
    h ^= h >> 33;
    return h;
}

}  // namespace

// Seeded per index, so that texts chosen to collide for one table do not
// collide for every table.
TkxSymbolIndex::TkxSymbolIndex(const TkxSymbolArena& arena, const std::vector<uint32_t>& refs)
    : arena_(arena), refs_(refs) {
    uint64_t seed = reinterpret_cast<uintptr_t>(this) ^
                    static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    for (uint64_t& s : seeds_) s = seed = Mix(seed + 0x9E3779B97F4A7C15ull);
}

// 32 bytes a round in two independent lanes, so that the multiplications
// overlap; the last 16 bytes (overlapping what the rounds took) finish.
uint64_t TkxSymbolIndex::HashLong(const char* p, size_t n) const {
    const char* const last = p + n - 16;
    uint64_t lane0 = seeds_[1];
    uint64_t lane1 = seeds_[2];
    for (; p + 32 <= last; p += 32) {
        lane0 = Fold(Load64(p) ^ seeds_[0], Load64(p + 8) ^ lane0);
        lane1 = Fold(Load64(p + 16) ^ seeds_[0], Load64(p + 24) ^ lane1);
    }
    lane0 ^= lane1;
    for (; p < last; p += 16) lane0 = Fold(Load64(p) ^ seeds_[0], Load64(p + 8) ^ lane0);
    return Finish(Load64(last), Load64(last + 8) ^ lane0, n);
}

TkxSymbolIndex::~TkxSymbolIndex() { Clear(); }

void TkxSymbolIndex::Grow() {
    size_t wanted = slotCount_ == 0 ? kMinSlots : slotCount_ * 2;
    while ((static_cast<size_t>(count_) + 1) * 2 > wanted || refs_.size() + 1 >= wanted) wanted *= 2;
    Rehash(wanted);
}

void TkxSymbolIndex::SetLayout(size_t slotCount) {
    slotCount_ = slotCount;
    idBits_ = static_cast<unsigned>(std::countr_zero(slotCount));
    idMask_ = static_cast<uint32_t>(slotCount - 1);
    keepsHash_ = idBits_ < kKeptHashBits;
    checkMask_ = keepsHash_ ? ~((uint32_t{1} << (idBits_ + kShiftBits)) - 1) : 0;
}

// The old slots are read in order. An entry whose distance from its home is
// kept gives the hash bits that place it (the home's bits below k, the check
// bits above); any other is hashed again. The layout is held in locals: the
// stores into the slots could otherwise be the index's own fields.
void TkxSymbolIndex::Rehash(size_t slotCount, const std::vector<int32_t>* remap) {
    uint32_t* const old = slots_;
    const size_t oldCount = slotCount_;
    const unsigned oldBits = idBits_;
    const uint32_t oldIdMask = idMask_;
    const uint32_t oldCheckMask = checkMask_;
    const bool oldKeepsHash = keepsHash_;
    slots_ = static_cast<uint32_t*>(AllocateZeroedArea(slotCount * sizeof(uint32_t)));
    SetLayout(slotCount);
    uint32_t* const slots = slots_;
    const size_t mask = slotCount - 1;
    const unsigned idBits = idBits_;
    const uint32_t checkMask = checkMask_;
    const bool fromSlots = oldKeepsHash && keepsHash_;
    if (fromSlots && remap == nullptr && slotCount == oldCount * 2) {
        Double(old, oldCount);
        FreeZeroedArea(old, oldCount * sizeof(uint32_t));
        return;
    }
    for (size_t k = 0; k < oldCount; ++k) {
        const uint32_t slot = old[k];
        if (slot == 0) continue;
        uint32_t id = slot & oldIdMask;
        if (remap != nullptr) id = static_cast<uint32_t>((*remap)[id]);
        const size_t shift = (slot >> oldBits) & kFarShift;
        if (!fromSlots || shift == kFarShift) {
            Place(id, Hash(EntryOf(id).View()));
            continue;
        }
        const uint64_t hash = ((k - shift) & (oldCount - 1)) | (slot & oldCheckMask) >> kShiftBits;
        size_t at = hash & mask;
        while (slots[at] != 0) at = (at + 1) & mask;
        const size_t newShift = std::min<size_t>((at - hash) & mask, kFarShift);
        slots[at] = (static_cast<uint32_t>(hash << kShiftBits) & checkMask) | static_cast<uint32_t>(newShift) << idBits | id;
    }
    FreeZeroedArea(old, oldCount * sizeof(uint32_t));
}

// Each entry of the old slots goes to its old home, or to that plus the old
// count when its next hash bit (the lowest check bit) is set; it keeps its
// id and its other check bits.
void TkxSymbolIndex::Double(const uint32_t* old, size_t oldCount) {
    uint32_t* const slots = slots_;
    const size_t mask = slotCount_ - 1;
    const unsigned oldBits = idBits_ - 1;
    const uint32_t oldIdMask = idMask_ >> 1;
    const unsigned idBits = idBits_;
    const uint32_t keptBits = checkMask_ | oldIdMask;
    for (size_t k = 0; k < oldCount; ++k) {
        const uint32_t slot = old[k];
        if (slot == 0) continue;
        const size_t shift = (slot >> oldBits) & kFarShift;
        if (shift == kFarShift) {
            const uint32_t id = slot & oldIdMask;
            Place(id, Hash(EntryOf(id).View()));
            continue;
        }
        size_t at = ((k - shift) & (oldCount - 1)) | ((slot >> kShiftBits) & oldCount);
        uint32_t newShift = 0;
        while (slots[at] != 0) {
            at = (at + 1) & mask;
            ++newShift;
        }
        slots[at] = (slot & keptBits) | std::min<uint32_t>(newShift, kFarShift) << idBits;
    }
}

void TkxSymbolIndex::Reserve(size_t count) {
    size_t wanted = std::max(slotCount_, kMinSlots);
    while ((count + 1) * 2 > wanted) wanted *= 2;
    if (wanted != slotCount_) Rehash(wanted);
}

void TkxSymbolIndex::Renumber(const std::vector<int32_t>& remap) {
    if (slotCount_ == 0) return;
    int32_t highest = 0;
    for (size_t k = 0; k < slotCount_; ++k)
        if (slots_[k] != 0) highest = std::max(highest, remap[static_cast<size_t>(IdOf(slots_[k]))]);
    if (static_cast<uint32_t>(highest) > idMask_) {
        // An entry left out as a duplicate kept a low id that now goes to an
        // indexed one: the ids need more bits.
        size_t wanted = slotCount_ * 2;
        while (static_cast<size_t>(highest) >= wanted) wanted *= 2;
        Rehash(wanted, &remap);
        return;
    }
    for (size_t k = 0; k < slotCount_; ++k) {
        const uint32_t slot = slots_[k];
        if (slot != 0) slots_[k] = (slot & ~idMask_) | static_cast<uint32_t>(remap[slot & idMask_]);
    }
}

void TkxSymbolIndex::Clear() {
    FreeZeroedArea(slots_, slotCount_ * sizeof(uint32_t));
    slots_ = nullptr;
    slotCount_ = 0;
    idBits_ = 0;
    idMask_ = 0;
    checkMask_ = 0;
    keepsHash_ = false;
    count_ = 0;
}

}  // namespace quiddoc
