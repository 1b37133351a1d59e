/*
 * Grows the single block behind TkxByteOutput with realloc, keeping the bytes already written and
 * moving all three pointers onto the new block.
 */
#include "binxml/ByteOutput.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include "platform/AlignedBlocks.h"

namespace quiddoc {

TkxByteOutput::~TkxByteOutput() { std::free(data_); }

void TkxByteOutput::Grow(size_t more) {
    constexpr size_t kFirstCapacity = 4096;
    const size_t size = Size();
    const size_t capacity = static_cast<size_t>(limit_ - data_);
    if (more > SIZE_MAX / 2 - size) throw std::bad_alloc();
    // For example, Grow(5) on an empty output gives max(5, 0, 4096) = 4096, and a full 4096-byte
    // block growing by 10 gets 8192.
    const size_t wanted = std::max({size + more, capacity * 2, kFirstCapacity});
    auto* grown = static_cast<uint8_t*>(std::realloc(data_, wanted));
    if (grown == nullptr) throw std::bad_alloc();
    // Big outputs are filled right away: large pages save most page faults.
    if (wanted >= 2 * kAlignedBlockSize) AdviseLargePages(grown, wanted);
    data_ = grown;
    end_ = grown + size;
    limit_ = grown + wanted;
}

}  // namespace quiddoc
