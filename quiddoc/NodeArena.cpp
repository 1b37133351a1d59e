/*
 * Implements the arena's block bookkeeping: a new aligned block when the newest one is full, and
 * blocks given back on rewind or destruction, each counted in the block epoch. It also seals
 * arenas and frees the shared arena's slots under one mutex. An unguarded arena is sealed at
 * construction and again on each rewind. DropSealed and DropAllSlots discard every slot at once
 * and purge the side-table entries of nodes whose destructors never ran. An arena whose owner has
 * let go deletes itself once its live count reaches zero, in ReleaseOwner or in FreeWithCare.
 */
#include "quiddoc/NodeArena.h"

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <new>

#include "platform/AlignedBlocks.h"
#include "platform/Sanitizer.h"
#include "quiddoc/ContainerHead.h"
#include "quiddoc/NearNodeRef.h"

namespace quiddoc {

namespace {

// Slots start after the header, aligned for any node.
constexpr size_t kFirstSlot = 64;
// The header holds three pointers (Owner, Arena, Next) and must fit before the first slot.
static_assert(kFirstSlot >= sizeof(void*) * 3);

// Serialises every Take and Give on the shared arena, the only guarded one.
std::mutex& SharedArenaLock() {
    static std::mutex lock;
    return lock;
}

}  // namespace

TkxNodeArena::TkxNodeArena(bool guarded, TQuiddoc* owner) : owner_(owner), guarded_(guarded) {
    if (!guarded) Seal();
}

TkxNodeArena::~TkxNodeArena() {
    while (blocks_) {
        TBlockHeader* block = blocks_;
        blocks_ = block->Next;
        ReturnBlock(block);
    }
}

TkxNodeArena* TkxNodeArena::Create(TQuiddoc* owner) { return new TkxNodeArena(false, owner); }

std::atomic<uint32_t> TkxNodeArena::blockEpoch_{0};
std::atomic<uint64_t> TkxNodeArena::sealCount_{0};
std::atomic<uint64_t> TkxNodeArena::lastTreeChange_{0};

void TkxNodeArena::Seal() noexcept {
    // Each seal is a fresh count, so Sealed holds until NoteTreeChange raises the mark to at least
    // it; arrays adopted under an older seal are forgotten here, not freed.
    seal_ = sealCount_.fetch_add(1, std::memory_order_relaxed) + 1;
    heapArrays_.clear();
}

void TkxNodeArena::AdoptHeapArray(void* items) {
    if (Sealed()) heapArrays_.push_back(items);
}

bool TkxNodeArena::DropSealed(void* ownArray) noexcept {
    if (!Sealed()) return false;
    bool ownAdopted = false;
    for (void* items : heapArrays_) {
        // Notes whether ownArray was among the adopted arrays, so that it is not freed a second
        // time below.
        ownAdopted = ownAdopted || items == ownArray;
        std::free(items);
    }
    if (!ownAdopted) std::free(ownArray);
    DropAllSlots();
    return true;
}

void TkxNodeArena::ReturnBlock(TBlockHeader* block) noexcept {
    // Counted before the memory can be handed out again.
    blockEpoch_.fetch_add(1, std::memory_order_acq_rel);
    MarkUsable(block, kAlignedBlockSize);
    FreeAlignedBlock(block);
}

TkxNodeArena& TkxNodeArena::Shared() {
    // Never destroyed: nodes without document may be freed during exit.
    static TkxNodeArena* shared = new TkxNodeArena(true, nullptr);
    return *shared;
}

void* TkxNodeArena::AllocateGuarded(size_t size) {
    std::lock_guard<std::mutex> hold(SharedArenaLock());
    return Take(size);
}

void TkxNodeArena::FreeWithCare(TkxNodeArena& arena, void* slot, size_t size) noexcept {
    if (arena.guarded_) {
        std::lock_guard<std::mutex> hold(SharedArenaLock());
        arena.Give(slot, size);
        return;
    }
    arena.Give(slot, size);
    // Once the owner has let go, Give never rewinds because owned_ is false, and the last slot
    // freed deletes the arena instead.
    if (arena.live_ == 0 && !arena.owned_) delete &arena;
}

void TkxNodeArena::DropAllSlots() noexcept {
    // The nodes' destructors do not run: their side-table entries go here.
    internal::ForgetFarRefsWhere(&HoldsAddress, this);
    TkxContainerHead::ForgetTableEntriesWhere(&HoldsAddress, this);
    live_ = 0;
    Rewind();
}

bool TkxNodeArena::HoldsAddress(const void* arena, const void* address) noexcept {
    const void* block = AlignedBlockOf(address);
    for (const TBlockHeader* held = static_cast<const TkxNodeArena*>(arena)->blocks_; held; held = held->Next)
        if (held == block) return true;
    return false;
}

void TkxNodeArena::ReleaseOwner() noexcept {
    owned_ = false;
    owner_ = nullptr;
    for (TBlockHeader* block = blocks_; block; block = block->Next) block->Owner = nullptr;
    // With slots still live, FreeWithCare deletes the arena when the last of them is freed.
    if (live_ == 0) delete this;
}

void* TkxNodeArena::TakeSlow(size_t size) {
    // A block offers kAlignedBlockSize minus the 64-byte header area, so a larger request cannot
    // be served by any block.
    if (size > kAlignedBlockSize - kFirstSlot) throw std::bad_alloc();
    AddBlock();
    void* slot = next_;
    next_ += size;
    MarkUsable(slot, size);
    ++live_;
    return slot;
}

void TkxNodeArena::AddBlock() {
    // The first block uses ordinary pages, so that a small document costs
    // little; a document that grows past it gets large pages.
    auto* block = static_cast<TBlockHeader*>(AllocateAlignedBlock(blocks_ != nullptr));
    block->Owner = owner_;
    block->Arena = this;
    block->Next = blocks_;
    blocks_ = block;
    ++blockCount_;
    next_ = reinterpret_cast<char*>(block) + kFirstSlot;
    end_ = reinterpret_cast<char*>(block) + kAlignedBlockSize;
    MarkUnusable(next_, static_cast<size_t>(end_ - next_));
}

void TkxNodeArena::Rewind() noexcept {
    if (!guarded_) Seal();
    if (!blocks_) return;
    while (blocks_->Next) {
        TBlockHeader* block = blocks_;
        blocks_ = block->Next;
        ReturnBlock(block);
        --blockCount_;
    }
    for (void*& list : freeSlots_) list = nullptr;
    next_ = reinterpret_cast<char*>(blocks_) + kFirstSlot;
    end_ = reinterpret_cast<char*>(blocks_) + kAlignedBlockSize;
    MarkUnusable(next_, static_cast<size_t>(end_ - next_));
}

}  // namespace quiddoc
