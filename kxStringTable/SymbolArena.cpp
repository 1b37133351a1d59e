#include "kxStringTable/SymbolArena.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdint>
#include <new>

#include "platform/AlignedBlocks.h"
#include "platform/Exceptions.h"

namespace quiddoc {

void TkxSymbolArena::TBlockRelease::operator()(char* block) const noexcept {
    if (LargePages) {
        FreeAlignedBlock(block);
    } else {
        delete[] block;
    }
}

uint32_t TkxSymbolArena::AddBlock(size_t size) {
    if (blocks_.size() >= kMaxBlocks) throw EListError("string table is full");
    static_assert(kMaxBlockSize == kAlignedBlockSize, "full-size blocks are whole large pages");
    blocks_.reserve(blocks_.size() + 1);
    const bool largePages = size == kAlignedBlockSize;
    char* block = largePages ? static_cast<char*>(AllocateAlignedBlock(true)) : new char[size];
    blocks_.emplace_back(block, TBlockRelease{largePages});
    reserved_ += size;
    return static_cast<uint32_t>(blocks_.size()) << kOffsetBits;
}

size_t TkxSymbolArena::NextBlockSize() const {
    return fillSize_ == 0 ? kFirstBlockSize : std::min(fillSize_ * 2, kMaxBlockSize);
}

uint32_t TkxSymbolArena::AllocateInNewBlock(size_t textBytes) {
    // ByteCount is 32-bit signed.
    if (textBytes > static_cast<size_t>(INT32_MAX) - sizeof(TkxSymbol)) throw EListError("string is too long");
    const size_t size = RecordSize(textBytes);
    uint32_t ref;
    latestOwnsBlock_ = false;
    if (size > kMaxBlockSize / 4) {
        // A large entry gets a block of its own, so the tail of the block
        // being filled is not wasted.
        ref = AddBlock(size);
        latestOwnsBlock_ = true;
    } else {
        // An entry larger than the next block opens a block that holds it:
        // the blocks grow with the entries, so their number stays bounded
        // whatever the sizes (a block of its own for each would use up the
        // references after 8191 entries of a few KiB).
        const size_t blockSize = std::max(NextBlockSize(), std::bit_ceil(size));
        ref = AddBlock(blockSize);
        fillBlock_ = blocks_.size() - 1;
        fillSize_ = blockSize;
        fillUsed_ = size;
    }
    return Place(ref, textBytes);
}

void TkxSymbolArena::ShrinkLatest(uint32_t ref, size_t textBytes) {
    if (ref == 0 || ref != latest_) return;
    TkxSymbol* symbol = At(ref);
    const size_t oldSize = RecordSize(static_cast<size_t>(symbol->ByteCount));
    const size_t newSize = RecordSize(textBytes);
    if (textBytes >= static_cast<size_t>(symbol->ByteCount)) return;
    symbol->ByteCount = static_cast<int32_t>(textBytes);
    if (!latestOwnsBlock_) fillUsed_ -= oldSize - newSize;
}

void TkxSymbolArena::Clear() {
    blocks_.clear();
    blocks_.shrink_to_fit();
    fillBlock_ = 0;
    fillUsed_ = 0;
    fillSize_ = 0;
    latest_ = 0;
    latestOwnsBlock_ = false;
    reserved_ = 0;
}

}  // namespace quiddoc
