#include "kxStringTable/SymbolIndex.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstring>

#include "platform/AlignedBlocks.h"

namespace quiddoc {

namespace {

constexpr uint64_t kMul1 = 0x9E3779B97F4A7C15ull;
constexpr uint64_t kMul2 = 0xC2B2AE3D27D4EB4Full;

uint64_t Load64(const char* p) {
    uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

uint64_t Mix(uint64_t h) {
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ull;
    h ^= h >> 33;
    return h;
}

bool SameText(const TkxSymbol& entry, std::string_view text) {
    return static_cast<size_t>(entry.ByteCount) == text.size() &&
           (text.empty() || std::memcmp(entry.Text(), text.data(), text.size()) == 0);
}

}  // namespace

// Seeded per index, so that texts chosen to collide for one table do not
// collide for every table.
TkxSymbolIndex::TkxSymbolIndex(const TkxSymbolArena& arena)
    : arena_(arena),
      seed_(Mix(reinterpret_cast<uintptr_t>(this) ^
                static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()))) {}

uint64_t TkxSymbolIndex::Hash(std::string_view text) const {
    const char* p = text.data();
    size_t left = text.size();
    uint64_t h = seed_ ^ (left * kMul1);
    for (; left >= 8; p += 8, left -= 8) h = std::rotl(h ^ (Load64(p) * kMul2), 31) * kMul1;
    if (left > 0) {
        uint64_t tail = 0;
        std::memcpy(&tail, p, left);
        h = std::rotl(h ^ (tail * kMul2), 31) * kMul1;
    }
    return Mix(h);
}

TkxSymbolIndex::~TkxSymbolIndex() { Clear(); }

size_t TkxSymbolIndex::SlotOf(std::string_view text, uint64_t hash) const {
    if (slotCount_ == 0) return 0;
    const size_t mask = slotCount_ - 1;
    const uint64_t hashBits = hash & 0xFFFFFFFFu;
    for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const uint64_t entry = slots_[slot];
        if (entry == 0) return slot;
        if (HashBitsOf(entry) == hashBits && SameText(*arena_.At(RefOf(entry)), text)) return slot;
    }
}

const TkxSymbol* TkxSymbolIndex::Find(std::string_view text, uint64_t hash) const {
    if (slotCount_ == 0) return nullptr;
    const uint32_t ref = RefOf(slots_[SlotOf(text, hash)]);
    return ref != 0 ? arena_.At(ref) : nullptr;
}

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
