/*
 * Hands out text room by bumping a cursor through the block being filled, with blocks doubling
 * from 4 KiB up to 256 KiB. A text over a quarter of the next block size gets an exact-size block
 * and leaves the cursor alone. ShrinkLatest relies on latest_ and latestBlockSize_, set by each
 * Allocate, to tell where room can be returned.
 */
#include "kxStringTable/TextArena.h"

namespace quiddoc {

char* TkxTextArena::AllocateBlock(size_t size) {
    blocks_.push_back(std::make_unique_for_overwrite<char[]>(size));
    reserved_ += size;
    return blocks_.back().get();
}

char* TkxTextArena::Take(size_t size) {
    char* start = cursor_;
    cursor_ += size;
    left_ -= size;
    return start;
}

char* TkxTextArena::Allocate(size_t size) {
    latestBlockSize_ = 0;
    if (size <= left_) return latest_ = Take(size);
    // A large text gets a block of its own, so the tail of the block being
    // filled is not wasted.
    if (size > nextBlockSize_ / 4) {
        latestBlockSize_ = size;
        return latest_ = AllocateBlock(size);
    }
    // Room left in the previous block is abandoned.
    cursor_ = AllocateBlock(nextBlockSize_);
    left_ = nextBlockSize_;
    if (nextBlockSize_ < kMaxBlockSize) nextBlockSize_ *= 2;
    return latest_ = Take(size);
}

void TkxTextArena::ShrinkLatest(char* start, size_t oldSize, size_t newSize) {
    if (start == nullptr || start != latest_ || newSize >= oldSize) return;
    if (latestBlockSize_ == 0) {
        // Shrinking 100 bytes to 60 moves the cursor back 40.
        cursor_ -= oldSize - newSize;
        left_ += oldSize - newSize;
    } else if (newSize == 0) {
        blocks_.pop_back();
        reserved_ -= latestBlockSize_;
        latest_ = nullptr;
        latestBlockSize_ = 0;
    }
}

void TkxTextArena::Clear() {
    blocks_.clear();
    blocks_.shrink_to_fit();
    cursor_ = nullptr;
    left_ = 0;
    latest_ = nullptr;
    latestBlockSize_ = 0;
    nextBlockSize_ = kFirstBlockSize;
    reserved_ = 0;
}

}  // namespace quiddoc
