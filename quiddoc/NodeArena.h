// Storage of nodes: slots cut from large aligned blocks, with one free list
// per slot size, instead of one heap allocation per node. Each document has
// its own arena; nodes made without a document share one guarded arena.
//
// A slot finds its arena through the header at the start of its block, so a
// node may be freed after its document: an arena goes away once its owner
// has let go and its last slot has been freed. When every slot of an owned
// arena is free again (a document cleared before a load), the arena keeps
// its first block and gives the others back.
//
// The header also names the document that owns the arena, so that a node in
// it finds its document by masking its own address; the name is cleared when
// the owner lets go.
//
// An arena is sealed while everything in it belongs to its document's tree
// and nothing else belongs there: it is sealed whenever it holds no slot, and
// stays so while only a loader fills it (AllocateForTree, appending in place,
// entry arrays of lists whose length it knows) and nothing rearranges a tree:
// Allocate unseals it, and every other insertion or removal of a node in any
// list, every list sized from outside and every entry array given back to the
// C heap (NoteTreeChange) unseals every arena sealed before. A sealed arena's
// tree is freed by dropping the arena with its heap arrays, visiting no node.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/AlignedBlocks.h"
#include "platform/Sanitizer.h"

namespace quiddoc {

class TQuiddoc;

class TkxNodeArena {
public:
    // A new arena with one owner, which calls ReleaseOwner when done; owner
    // is the document named in every block (none for an arena of no document).
    static TkxNodeArena* Create(TQuiddoc* owner = nullptr);
    // The arena of nodes made without a document; it lasts as long as the
    // process, and every use takes a lock.
    static TkxNodeArena& Shared();

    TkxNodeArena(const TkxNodeArena&) = delete;
    TkxNodeArena& operator=(const TkxNodeArena&) = delete;

    // A slot of at least size bytes, aligned for any node; unseals the arena.
    void* Allocate(size_t size) {
        if (guarded_) return AllocateGuarded(size);  // never sealed
        seal_ = 0;
        return Take(size);
    }
    // Allocate for a node or entry array that a loader puts straight into its
    // place in the document's tree, keeping the seal.
    void* AllocateForTree(size_t size) { return guarded_ ? AllocateGuarded(size) : Take(size); }
    // Whether the document's tree alone fills the arena (see above).
    bool Sealed() const noexcept { return seal_ > lastTreeChange_.load(std::memory_order_relaxed); }
    // A node is put into or taken out of a list, other than by a loader
    // filling a sealed arena's tree; or an entry array is given back to the C
    // heap. Every arena sealed up to now is unsealed.
    //
    // Documents may be used on several threads, one thread per document.
    // Relaxed order suffices: the mark only rises (a store never lowers it),
    // and a thread that seals an arena and then changes its tree reads the
    // seal count, and then the mark, no older than its own last access to
    // each, so its own arena ends unsealed. A change on another thread may
    // unseal an arena too, which costs only the checked teardown.
    static void NoteTreeChange() noexcept {
        const uint64_t now = sealCount_.load(std::memory_order_relaxed);
        uint64_t last = lastTreeChange_.load(std::memory_order_relaxed);
        while (last < now && !lastTreeChange_.compare_exchange_weak(last, now, std::memory_order_relaxed)) {
        }
    }
    // An entry array from the C heap for a list of this arena's tree; a
    // sealed arena frees it when it is dropped.
    void AdoptHeapArray(void* items);
    // When sealed: frees the adopted heap arrays and every slot at once, and
    // answers true; else changes nothing. ownArray is the entry array of the
    // document's own list, freed unless adopted.
    bool DropSealed(void* ownArray) noexcept;
    // The arena that holds slot (any address inside a slot will do).
    static TkxNodeArena& Of(const void* slot) noexcept {
        return *static_cast<const TBlockHeader*>(AlignedBlockOf(slot))->Arena;
    }
    // The document that owns the arena holding slot; none for the shared
    // arena and once the owner has let go. slot must lie in an arena block.
    static TQuiddoc* OwnerOf(const void* slot) noexcept {
        return static_cast<const TBlockHeader*>(AlignedBlockOf(slot))->Owner;
    }
    // Changes whenever any arena gives a block back to the system: an
    // address inside a slot handed out while the count stayed the same is
    // still arena memory.
    static uint32_t BlockEpoch() noexcept { return blockEpoch_.load(std::memory_order_acquire); }
    bool IsShared() const { return guarded_; }
    // Gives a slot back to the arena that holds it; size as allocated.
    static void Free(void* slot, size_t size) noexcept {
        if (!slot) return;
        TkxNodeArena& arena = Of(slot);
        if (arena.guarded_ || !arena.owned_) {
            FreeWithCare(arena, slot, size);
            return;
        }
        arena.Give(slot, size);
    }
    // Gives a slot back whose size is not known (a constructor failed): it
    // is not reused before the arena rewinds or goes.
    static void Abandon(void* slot) noexcept { Free(slot, kMaxSlotSize + kGranule); }
    // The owner lets go: the arena is freed now or with its last slot.
    void ReleaseOwner() noexcept;
    // Forgets every slot without freeing them one by one (the caller knows
    // that nothing in them is used any more) and rewinds.
    void DropAllSlots() noexcept;

    int64_t LiveSlots() const { return live_; }
    int BlockCount() const { return blockCount_; }

private:
    struct TBlockHeader {
        TQuiddoc* Owner;
        TkxNodeArena* Arena;
        TBlockHeader* Next;
    };
    static constexpr size_t kGranule = 8;
    static constexpr size_t kMaxSlotSize = 1024;  // larger slots are not reused before the arena goes

    TkxNodeArena(bool guarded, TQuiddoc* owner);
    ~TkxNodeArena();

    // A reused slot or one cut from the newest block; the rest goes to TakeSlow.
    void* Take(size_t size) {
        size = (size + kGranule - 1) / kGranule * kGranule;
        void* slot;
        if (size <= kMaxSlotSize && freeSlots_[size / kGranule]) {
            slot = freeSlots_[size / kGranule];
            MarkUsable(slot, size);
            freeSlots_[size / kGranule] = *static_cast<void**>(slot);
        } else if (static_cast<size_t>(end_ - next_) >= size) {
            slot = next_;
            next_ += size;
            MarkUsable(slot, size);
        } else {
            return TakeSlow(size);
        }
        ++live_;
        return slot;
    }
    // Take when the newest block has no room: a new block (or bad_alloc).
    void* TakeSlow(size_t size);
    void* AllocateGuarded(size_t size);
    // Free for the shared arena and for an arena whose owner has let go.
    static void FreeWithCare(TkxNodeArena& arena, void* slot, size_t size) noexcept;
    // Puts a slot on its free list (larger ones stay unused until the arena
    // rewinds or goes), not counting it out.
    void Shelve(void* slot, size_t size) noexcept {
        size = (size + kGranule - 1) / kGranule * kGranule;
        if (size <= kMaxSlotSize) {
            *static_cast<void**>(slot) = freeSlots_[size / kGranule];
            freeSlots_[size / kGranule] = slot;
            MarkUnusable(slot, size);
        }
    }
    // Shelves a slot and counts it out; an owned arena rewinds at zero.
    void Give(void* slot, size_t size) noexcept {
        Shelve(slot, size);
        if (--live_ == 0 && owned_) Rewind();
    }
    void AddBlock();
    static void ReturnBlock(TBlockHeader* block) noexcept;
    // Frees every block but the first one, which is reused from its start.
    void Rewind() noexcept;
    // Whether address lies in one of the blocks of arena (a TkxNodeArena).
    static bool HoldsAddress(const void* arena, const void* address) noexcept;

    static std::atomic<uint32_t> blockEpoch_;
    // Seals handed out so far, and the latest of them that a tree change
    // has voided.
    static std::atomic<uint64_t> sealCount_;
    static std::atomic<uint64_t> lastTreeChange_;

    void Seal() noexcept;

    TBlockHeader* blocks_ = nullptr;  // newest first
    char* next_ = nullptr;            // free space of the newest block
    char* end_ = nullptr;
    void* freeSlots_[kMaxSlotSize / kGranule + 1] = {};
    TQuiddoc* owner_;
    uint64_t seal_ = 0;  // 0: not sealed
    std::vector<void*> heapArrays_;  // adopted since the seal
    int64_t live_ = 0;
    int blockCount_ = 0;
    bool owned_ = true;
    const bool guarded_;
};

}  // namespace quiddoc
