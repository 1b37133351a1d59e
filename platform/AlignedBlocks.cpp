#include "platform/AlignedBlocks.h"

#include <cstdlib>
#include <new>

#include "platform/Sanitizer.h"

// Under the address sanitizer the blocks come from the C library, so that
// its leak checker still sees memory that is never given back.
#if defined(__linux__) && !defined(QUIDDOC_ADDRESS_SANITIZER)
#define QUIDDOC_MAPPED_BLOCKS 1
#include <sys/mman.h>
#endif

namespace quiddoc {

#if defined(QUIDDOC_MAPPED_BLOCKS)

void* AllocateAlignedBlock(bool largePages) {
    // Map twice the size and unmap what lies outside the aligned middle.
    const size_t mapped = 2 * kAlignedBlockSize;
    void* area = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (area == MAP_FAILED) throw std::bad_alloc();
    char* start = static_cast<char*>(area);
    char* block = static_cast<char*>(AlignedBlockOf(start + kAlignedBlockSize - 1));
    char* end = block + kAlignedBlockSize;
    if (block > start) munmap(start, static_cast<size_t>(block - start));
    if (start + mapped > end) munmap(end, static_cast<size_t>(start + mapped - end));
#if defined(MADV_HUGEPAGE)
    if (largePages) madvise(block, kAlignedBlockSize, MADV_HUGEPAGE);
#else
    (void)largePages;
#endif
    return block;
}

void FreeAlignedBlock(void* block) noexcept {
    if (block) munmap(block, kAlignedBlockSize);
}

namespace {
// Smaller areas come from the C heap.
constexpr size_t kMinMappedArea = size_t{256} << 10;
}  // namespace

// Fresh mappings are zero: nothing to clear, and pages never touched cost
// nothing.
void* AllocateZeroedArea(size_t bytes) {
    if (bytes < kMinMappedArea) {
        void* small = std::calloc(bytes, 1);
        if (!small) throw std::bad_alloc();
        return small;
    }
    void* area = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (area == MAP_FAILED) throw std::bad_alloc();
#if defined(MADV_HUGEPAGE)
    if (bytes >= kAlignedBlockSize) madvise(area, bytes, MADV_HUGEPAGE);
#endif
    return area;
}

void FreeZeroedArea(void* area, size_t bytes) noexcept {
    if (bytes < kMinMappedArea) {
        std::free(area);
    } else if (area) {
        munmap(area, bytes);
    }
}

void AdviseLargePages(void* area, size_t bytes) noexcept {
#if defined(MADV_HUGEPAGE)
    const size_t start = reinterpret_cast<size_t>(area);
    const size_t first = (start + kAlignedBlockSize - 1) & ~(kAlignedBlockSize - 1);
    const size_t last = (start + bytes) & ~(kAlignedBlockSize - 1);
    if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
    (void)area;
    (void)bytes;
#endif
}

#else

void* AllocateAlignedBlock(bool) {
    void* block = std::aligned_alloc(kAlignedBlockSize, kAlignedBlockSize);
    if (!block) throw std::bad_alloc();
    return block;
}

void FreeAlignedBlock(void* block) noexcept { std::free(block); }

void AdviseLargePages(void*, size_t) noexcept {}

void* AllocateZeroedArea(size_t bytes) {
    void* area = std::calloc(bytes, 1);
    if (!area) throw std::bad_alloc();
    return area;
}

void FreeZeroedArea(void* area, size_t) noexcept { std::free(area); }

#endif

}  // namespace quiddoc
