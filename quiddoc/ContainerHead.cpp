/*
 * Holds the side table behind TkxContainerHead. It is a single locked map, shared by all
 * documents, that goes from a head word's address to its full head count and its value index plus
 * one. A head uses it once either value no longer fits its 15-bit field, and the map is consulted
 * whenever the head bits read kInTable.
 */
#include "quiddoc/ContainerHead.h"

#include "quiddoc/LockedAddressMap.h"

namespace quiddoc {

namespace {

TkxLockedAddressMap<std::pair<int32_t, uint32_t>>& LargeHeads() {
    // Never destroyed: nodes outside the arenas may go during exit.
    static auto* heads = new TkxLockedAddressMap<std::pair<int32_t, uint32_t>>;
    return *heads;
}

}  // namespace

TkxContainerHead::TTableEntry TkxContainerHead::TableEntry() const {
    // A head with no entry reads as head count 0 and value plus one 0, which is value index -1.
    const auto [headCount, valuePlusOne] = LargeHeads().Find(this).value_or(std::pair<int32_t, uint32_t>{0, 0});
    return {headCount, valuePlusOne};
}

void TkxContainerHead::SetInTable(int32_t headCount, uint32_t valuePlusOne) {
    LargeHeads().Set(this, {headCount, valuePlusOne});
    // The entry is stored before the head bits become kInTable, because from then on InTable sends
    // every getter to the map.
    word_ = WithField(kHeadShift, kInTable);
}

void TkxContainerHead::ForgetTableEntry() const noexcept { LargeHeads().Erase(this); }

size_t TkxContainerHead::TableEntryCount() noexcept { return LargeHeads().Size(); }

void TkxContainerHead::ForgetTableEntriesWhere(bool (*stale)(const void* context, const void* word),
                                               const void* context) noexcept {
    LargeHeads().EraseWhere([&](const void* word) { return stale(context, word); });
}

}  // namespace quiddoc
