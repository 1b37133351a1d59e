/*
 * Implements the growable memory stream over one malloc/realloc block, or over bytes the caller
 * lends through Borrow. Write and SetSize go through Grow, which raises the capacity in Fibonacci
 * steps and stops borrowing by copying the bytes, and then zero any gap between the old size and
 * the new end. Read and Seek only move within the block, and LoadFrom refills it in steps. size_
 * never exceeds capacity_; the position is free.
 */
#include "kxStreams/FastMemStream.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "platform/AlignedBlocks.h"
#include "platform/Exceptions.h"

namespace quiddoc {

namespace {

constexpr int64_t kMinimumCapacity = 4;
// Larger blocks are refused before asking the allocator: a position far beyond
// the end must not turn into an absurd allocation.
constexpr int64_t kMaximumCapacity = int64_t{1} << 40;

[[noreturn]] void RaiseOutOfMemory() { throw EStreamError("Out of memory while expanding memory stream"); }

// With a null block realloc allocates afresh, which the constructor and the borrowed path of Grow
// rely on; a failure surfaces as EStreamError, not bad_alloc.
uint8_t* Reallocate(uint8_t* block, int64_t bytes) {
    void* grown = std::realloc(block, static_cast<size_t>(bytes));
    if (grown == nullptr) RaiseOutOfMemory();
    // Big buffers are filled right away: large pages save most page faults.
    if (static_cast<size_t>(bytes) >= 2 * kAlignedBlockSize) AdviseLargePages(grown, static_cast<size_t>(bytes));
    return static_cast<uint8_t*>(grown);
}

}  // namespace

TkxFastMemStream::TkxFastMemStream(int64_t initialCapacity) {
    if (initialCapacity > kMaximumCapacity) RaiseOutOfMemory();
    // For example, 4096 gives capacity 4096 with step 2048, so growth goes 6144, 10240, 16384.
    previousCapacity_ = std::max(initialCapacity / 2, kMinimumCapacity);
    capacity_ = std::max(initialCapacity, kMinimumCapacity);
    memory_ = Reallocate(nullptr, capacity_);
}

TkxFastMemStream::~TkxFastMemStream() {
    if (!borrowed_) std::free(memory_);
}

void TkxFastMemStream::Borrow(uint8_t* bytes, int64_t size) {
    // The stream's own block is freed before the caller's bytes take its place; borrowed bytes are
    // never freed.
    if (!borrowed_) std::free(memory_);
    memory_ = bytes;
    borrowed_ = true;
    // The capacity equals the size, so any write past the end reaches Grow, which copies instead
    // of reallocating the caller's bytes.
    size_ = capacity_ = std::max<int64_t>(size, 0);
    previousCapacity_ = std::max(capacity_ / 2, kMinimumCapacity);
    position_ = 0;
}

int64_t TkxFastMemStream::Read(void* buffer, int64_t count) {
    if (position_ < 0 || count < 0 || position_ >= size_) return 0;
    int64_t n = std::min(count, size_ - position_);
    if (n > 0) std::memcpy(buffer, memory_ + position_, static_cast<size_t>(n));
    position_ += n;
    return n;
}

int64_t TkxFastMemStream::Write(const void* buffer, int64_t count) {
    if (position_ < 0 || count < 0) return 0;
    // Guards the position + count sum below against overflow.
    if (count > std::numeric_limits<int64_t>::max() - position_) return 0;  // end not representable
    int64_t end = position_ + count;
    if (end <= 0) return 0;
    if (end > size_) {
        Grow(end);
        // Zeroes only a gap left by seeking past the end; when the position is within the size,
        // from >= to and nothing is written.
        ZeroFill(size_, position_);
        size_ = end;
    }
    if (count > 0) std::memcpy(memory_ + position_, buffer, static_cast<size_t>(count));
    position_ = end;
    return count;
}

int64_t TkxFastMemStream::Seek(int64_t offset, TSeekOrigin origin) {
    switch (origin) {
        case soBeginning: position_ = offset; break;
        case soCurrent: position_ += offset; break;
        case soEnd: position_ = size_ + offset; break;
        default: break;
    }
    return position_;
}

void TkxFastMemStream::SetSize(int64_t newSize) {
    if (newSize < 0) return;
    int64_t oldPosition = position_;
    Grow(newSize);
    ZeroFill(size_, newSize);
    size_ = newSize;
    // A position past the new end is pulled back to it; a smaller position is kept.
    if (newSize < oldPosition) position_ = size_;
}

// In steps, so that a source claiming more than it holds costs no more
// memory than it delivers.
void TkxFastMemStream::LoadFrom(TStream& source, int64_t count) {
    constexpr int64_t kStep = int64_t{64} << 20;
    size_ = 0;
    position_ = 0;
    // size_ grows only after a step has been read, so if ReadBuffer throws, the content is the
    // steps already completed.
    while (size_ < count) {
        const int64_t n = std::min(count - size_, kStep);
        Grow(size_ + n);
        source.ReadBuffer(memory_ + size_, n);
        size_ += n;
    }
}

void TkxFastMemStream::Grow(int64_t needed) {
    if (capacity_ >= needed) return;
    if (needed > kMaximumCapacity) RaiseOutOfMemory();
    int64_t capacity = capacity_;
    int64_t previous = previousCapacity_;
    // For example, capacity 4096 with step 2048 and needed 5000 gives next 6144 and step 4096,
    // which ends the loop.
    while (capacity < needed) {
        int64_t next = capacity + previous;  // both <= kMaximumCapacity: no overflow
        previous = capacity;
        capacity = next;
    }
    // The last Fibonacci step may pass the limit; clamping still covers needed, which was checked
    // against the limit above.
    capacity = std::min(capacity, kMaximumCapacity);
    // Borrowed bytes cannot be passed to realloc, so the first size_ bytes are copied into a new
    // block and the caller's bytes are no longer touched.
    if (borrowed_) {
        uint8_t* own = Reallocate(nullptr, capacity);
        if (size_ > 0) std::memcpy(own, memory_, static_cast<size_t>(size_));
        memory_ = own;
        borrowed_ = false;
    } else {
        memory_ = Reallocate(memory_, capacity);
    }
    capacity_ = capacity;
    // The step is kept so the next growth carries on the same sequence.
    previousCapacity_ = previous;
}

void TkxFastMemStream::ZeroFill(int64_t from, int64_t to) {
    if (to > from) std::memset(memory_ + from, 0, static_cast<size_t>(to - from));
}

}  // namespace quiddoc
