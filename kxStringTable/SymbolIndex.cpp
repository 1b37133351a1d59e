#include "kxStringTable/SymbolIndex.h"

#include <algorithm>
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
TkxSymbolIndex::TkxSymbolIndex(const TkxSymbolArena& arena) : arena_(arena) {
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

void TkxSymbolIndex::Rehash(size_t slotCount) {
    uint64_t* old = slots_;
    const size_t oldCount = slotCount_;
    slots_ = static_cast<uint64_t*>(AllocateZeroedArea(slotCount * sizeof(uint64_t)));
    slotCount_ = slotCount;
    const size_t mask = slotCount - 1;
    for (size_t k = 0; k < oldCount; ++k) {
        const uint64_t entry = old[k];
        if (entry == 0) continue;
        size_t slot = HashBitsOf(entry) & mask;
        while (slots_[slot] != 0) slot = (slot + 1) & mask;
        slots_[slot] = entry;
    }
    FreeZeroedArea(old, oldCount * sizeof(uint64_t));
}

void TkxSymbolIndex::Reserve(size_t count) {
    size_t wanted = std::max(slotCount_, kMinSlots);
    while ((count + 1) * 2 > wanted) wanted *= 2;
    if (wanted != slotCount_) Rehash(wanted);
}

void TkxSymbolIndex::Clear() {
    FreeZeroedArea(slots_, slotCount_ * sizeof(uint64_t));
    slots_ = nullptr;
    slotCount_ = 0;
    count_ = 0;
}

}  // namespace quiddoc
