// Where a node keeps the document that owns it. A node in its document's
// arena keeps nothing: the arena's block header names the document. A node
// made with a plain new lives in the shared arena, with the document in the
// word in front of its slot. Any other node (on the stack, inside a user
// object, from a user's operator new, or placed in an arena that is not its
// document's) is entered in a side table under a lock until it is destroyed.
//
// The node's constructor decides which case applies: the slot allocation
// below remembers, per thread, the slot it handed out last, and only an
// address inside that slot is ever masked to find a block header.
#pragma once

#include <cstddef>
#include <cstdint>

#include "quiddoc/NodeArena.h"

namespace quiddoc {

class TQuiddoc;

enum class TkxOwnerStore : uint8_t {
    BlockHeader = 0,       // the header of the arena block that holds the node
    SlotPrefix = 1,        // the word in front of the node's shared-arena slot
    SideTableInArena = 2,  // the side table; the node lies in an arena slot
    SideTable = 3,         // the side table; the node is outside every arena
};

namespace internal {

// The slot this thread was handed last, while the node (and the nodes
// embedded in it) are constructed in it.
struct TFreshSlot {
    const char* Start = nullptr;
    const char* End = nullptr;
    uint32_t Epoch = 0;
    bool Prefixed = false;
};
extern constinit thread_local TFreshSlot freshSlot;

// Constructor tag of the library's node classes: the node is made at the
// start of a slot that its document's arena (DocumentNodeArena) has just
// handed out, so the block header names its owner and nothing needs to be
// checked or recorded.
struct TAtArenaSlotStart {
    explicit TAtArenaSlotStart() = default;
};

// The arena of document's nodes (made on first use).
TkxNodeArena& DocumentNodeArena(TQuiddoc& document);
// AllocateNodeSlot without document.
void* AllocateSharedNodeSlot(size_t size);

// A slot for a node of size bytes from arena, the arena of the document the
// node is made for (DocumentNodeArena).
inline void* AllocateNodeSlotIn(TkxNodeArena& arena, size_t size) {
    char* node = static_cast<char*>(arena.Allocate(size));
    freshSlot = {node, node + size, TkxNodeArena::BlockEpoch(), false};
    return node;
}
// AllocateNodeSlotIn for a node that a loader puts straight into its
// document's tree (TkxNodeArena::AllocateForTree).
inline void* AllocateTreeNodeSlotIn(TkxNodeArena& arena, size_t size) {
    char* node = static_cast<char*>(arena.AllocateForTree(size));
    freshSlot = {node, node + size, TkxNodeArena::BlockEpoch(), false};
    return node;
}
// A slot for a node of size bytes: from document's arena, or, without
// document, from the shared arena with a word in front for the owner.
inline void* AllocateNodeSlot(size_t size, TQuiddoc* document) {
    return document ? AllocateNodeSlotIn(DocumentNodeArena(*document), size) : AllocateSharedNodeSlot(size);
}
// Gives back a slot of AllocateNodeSlot; size as asked for.
void FreeNodeSlot(void* node, size_t size) noexcept;
// Gives back a slot whose node was never constructed (size unknown).
void AbandonNodeSlot(void* node) noexcept;

// Records document as the owner of the node being constructed at node and
// answers where it is kept. Called once per node, by its constructor.
inline TkxOwnerStore BindNodeOwner(const void* node, TQuiddoc* document);
// BindNodeOwner for every node but one that starts a fresh slot of its
// document's arena.
TkxOwnerStore BindOtherNodeOwner(const void* node, TQuiddoc* document);
// Forgets the owner of a node kept in the side table; by the destructor.
void UnbindNodeOwner(const void* node) noexcept;
TQuiddoc* SideTableOwner(const void* node) noexcept;

inline TQuiddoc* OwnerInStore(const void* node, TkxOwnerStore store) noexcept {
    switch (store) {
        case TkxOwnerStore::BlockHeader:
            return TkxNodeArena::OwnerOf(node);
        case TkxOwnerStore::SlotPrefix:
            // The word lies in front of the node's slot, not inside any
            // object the compiler knows of: reached by address.
            return *reinterpret_cast<TQuiddoc* const*>(reinterpret_cast<uintptr_t>(node) - sizeof(TQuiddoc*));
        default:
            return SideTableOwner(node);
    }
}

inline TkxOwnerStore BindNodeOwner(const void* node, TQuiddoc* document) {
    const TFreshSlot& slot = freshSlot;
    if (node == slot.Start && !slot.Prefixed && slot.Epoch == TkxNodeArena::BlockEpoch() &&
        TkxNodeArena::OwnerOf(node) == document)
        return TkxOwnerStore::BlockHeader;
    return BindOtherNodeOwner(node, document);
}

}  // namespace internal
}  // namespace quiddoc
