// Large memory blocks aligned to their own size, so that a pointer into a
// block finds the block's start by masking; zeroed areas for large tables.
#pragma once

#include <cstddef>

namespace quiddoc {

// Size and alignment of every block (2 MB, the size of a large page).
inline constexpr size_t kAlignedBlockSize = size_t{2} << 20;

// A block of kAlignedBlockSize bytes aligned to that size, content
// unspecified. With largePages the system is asked to back it with large
// pages where it can (far fewer page faults for memory that will be filled
// anyway). Raises std::bad_alloc when no memory is left.
void* AllocateAlignedBlock(bool largePages);
void FreeAlignedBlock(void* block) noexcept;

// bytes of zeroed memory for a large table, with large pages where the
// system has them; FreeZeroedArea takes the same byte count. Raises
// std::bad_alloc when no memory is left.
void* AllocateZeroedArea(size_t bytes);
void FreeZeroedArea(void* area, size_t bytes) noexcept;

// Asks the system to back the whole large pages inside [area, area + bytes)
// with large pages, for big buffers from the C heap that are about to be
// filled. Only advice: nothing happens where the system has no such pages.
void AdviseLargePages(void* area, size_t bytes) noexcept;

// The start of the block that holds address.
inline void* AlignedBlockOf(const void* address) noexcept {
    return reinterpret_cast<void*>(reinterpret_cast<size_t>(address) & ~(kAlignedBlockSize - 1));
}

}  // namespace quiddoc
