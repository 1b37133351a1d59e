/*
 * Hands out and gives back node slots and records which document owns each node. A shared-arena
 * slot carries a word in front of the node for its owner. Each allocation notes the slot just
 * handed out in the thread-local freshSlot, which BindOtherNodeOwner checks to pick a store. Any
 * other node goes into a process-wide side table under a mutex: UnbindNodeOwner erases it there
 * and SideTableOwner reads it.
 */
#include "quiddoc/NodeOwnerStore.h"

#include <mutex>
#include <unordered_map>

#include "quiddoc/DocumentInternals.h"

namespace quiddoc::internal {

constinit thread_local TFreshSlot freshSlot;

namespace {

// The owner word in front of a shared-arena node; keeps the node aligned as
// the arena aligns its slots.
constexpr size_t kOwnerPrefix = sizeof(TQuiddoc*);

struct TSideTable {
    std::mutex Lock;
    std::unordered_map<const void*, TQuiddoc*> Owners;
};

TSideTable& SideTable() {
    // Never destroyed: nodes outside the arenas may go during exit.
    static TSideTable* table = new TSideTable;
    return *table;
}

bool IsInFreshSlot(const void* node) {
    const TFreshSlot& slot = freshSlot;
    const char* at = static_cast<const char*>(node);
    // The remembered slot counts only while the block epoch still equals the one read when it was
    // handed out.
    return at >= slot.Start && at < slot.End && slot.Epoch == TkxNodeArena::BlockEpoch();
}

}  // namespace

TkxNodeArena& DocumentNodeArena(TQuiddoc& document) { return TkxDocumentInternals::NodeArena(document); }

void* AllocateSharedNodeSlot(size_t size) {
    const uint32_t epoch = TkxNodeArena::BlockEpoch();
    // The slot is asked for with kOwnerPrefix extra bytes, and the node starts after them, so the
    // owner word sits just in front of it.
    char* node = static_cast<char*>(TkxNodeArena::Shared().Allocate(size + kOwnerPrefix)) + kOwnerPrefix;
    freshSlot = {node, node + size, epoch, true};
    return node;
}

void FreeNodeSlot(void* node, size_t size) noexcept {
    if (!node) return;
    if (TkxNodeArena::Of(node).IsShared()) {
        // Steps back over the owner word, undoing the offset that AllocateSharedNodeSlot applied.
        TkxNodeArena::Free(static_cast<char*>(node) - kOwnerPrefix, size + kOwnerPrefix);
    } else {
        TkxNodeArena::Free(node, size);
    }
}

void AbandonNodeSlot(void* node) noexcept { TkxNodeArena::Abandon(node); }

TkxOwnerStore BindOtherNodeOwner(const void* node, TQuiddoc* document) {
    TkxOwnerStore store = TkxOwnerStore::SideTable;
    if (IsInFreshSlot(node)) {
        if (TkxNodeArena::OwnerOf(node) == document) return TkxOwnerStore::BlockHeader;
        // Only the node at the slot's start owns the prefix word; a node embedded further in goes
        // to the side table.
        if (freshSlot.Prefixed && node == freshSlot.Start) {
            const_cast<TQuiddoc**>(static_cast<TQuiddoc* const*>(node))[-1] = document;
            return TkxOwnerStore::SlotPrefix;
        }
        store = TkxOwnerStore::SideTableInArena;
    }
    TSideTable& table = SideTable();
    std::lock_guard<std::mutex> hold(table.Lock);
    table.Owners.insert_or_assign(node, document);
    return store;
}

void UnbindNodeOwner(const void* node) noexcept {
    TSideTable& table = SideTable();
    std::lock_guard<std::mutex> hold(table.Lock);
    table.Owners.erase(node);
}

TQuiddoc* SideTableOwner(const void* node) noexcept {
    TSideTable& table = SideTable();
    std::lock_guard<std::mutex> hold(table.Lock);
    auto found = table.Owners.find(node);
    return found == table.Owners.end() ? nullptr : found->second;
}

}  // namespace quiddoc::internal
