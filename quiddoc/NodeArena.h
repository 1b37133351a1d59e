// Storage of nodes: slots cut from large aligned blocks, with one free list
// per slot size, instead of one heap allocation per node. Each document has
// its own arena; nodes made without a document share one guarded arena.
//
// A slot finds its arena through the header at the start of its block, so a
// node may be freed after its document: an arena goes away once its owner
// has let go and its last slot has been freed. When every slot of an owned
// arena is free again (a document cleared before a load), the arena keeps
// its first block and gives the others back.
#pragma once

#include <cstddef>
#include <cstdint>

namespace quiddoc {

class TkxNodeArena {
public:
    // A new arena with one owner, which calls ReleaseOwner when done.
    static TkxNodeArena* Create();
    // The arena of nodes made without a document; it lasts as long as the
    // process, and every use takes a lock.
    static TkxNodeArena& Shared();

    TkxNodeArena(const TkxNodeArena&) = delete;
    TkxNodeArena& operator=(const TkxNodeArena&) = delete;

    // A slot of at least size bytes, aligned for any node.
    void* Allocate(size_t size);
    // The arena that holds slot (any address inside a slot will do).
    static TkxNodeArena& Of(const void* slot) noexcept;
    // Gives a slot back to the arena that holds it; size as allocated.
    static void Free(void* slot, size_t size) noexcept;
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
    struct TBlockHeader;
    static constexpr size_t kGranule = 8;
    static constexpr size_t kMaxSlotSize = 1024;  // larger slots are not reused before the arena goes

    explicit TkxNodeArena(bool guarded);
    ~TkxNodeArena();

    void* Take(size_t size);
    void Give(void* slot, size_t size) noexcept;
    void AddBlock();
    // Frees every block but the first one, which is reused from its start.
    void Rewind() noexcept;

    TBlockHeader* blocks_ = nullptr;  // newest first
    char* next_ = nullptr;            // free space of the newest block
    char* end_ = nullptr;
    void* freeSlots_[kMaxSlotSize / kGranule + 1] = {};
    int64_t live_ = 0;
    int blockCount_ = 0;
    bool owned_ = true;
    const bool guarded_;
};

}  // namespace quiddoc
