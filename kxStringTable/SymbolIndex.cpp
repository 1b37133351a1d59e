#include "kxStringTable/SymbolIndex.h"

#include <bit>
#include <chrono>
#include <cstring>

namespace quiddoc {

namespace {

constexpr size_t kMinSlots = 16;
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

size_t TkxSymbolIndex::SlotOf(std::string_view text, uint64_t hash) const {
    if (slots_.empty()) return 0;
    const size_t mask = slots_.size() - 1;
    const uint64_t hashBits = hash & 0xFFFFFFFFu;
    for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const uint64_t entry = slots_[slot];
        if (entry == 0) return slot;
        if (HashBitsOf(entry) == hashBits && SameText(*arena_.At(RefOf(entry)), text)) return slot;
    }
}

const TkxSymbol* TkxSymbolIndex::Find(std::string_view text, uint64_t hash) const {
    if (slots_.empty()) return nullptr;
    const uint32_t ref = RefOf(slots_[SlotOf(text, hash)]);
    return ref != 0 ? arena_.At(ref) : nullptr;
}

void TkxSymbolIndex::Grow() {
    std::vector<uint64_t> old = std::move(slots_);
    slots_.assign(old.empty() ? kMinSlots : old.size() * 2, 0);
    const size_t mask = slots_.size() - 1;
    for (const uint64_t entry : old) {
        if (entry == 0) continue;
        size_t slot = HashBitsOf(entry) & mask;
        while (slots_[slot] != 0) slot = (slot + 1) & mask;
        slots_[slot] = entry;
    }
}

void TkxSymbolIndex::Clear() {
    slots_.clear();
    slots_.shrink_to_fit();
    count_ = 0;
}

}  // namespace quiddoc
