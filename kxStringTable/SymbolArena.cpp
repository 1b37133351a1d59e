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
    for (size_t i = spare_.size(); i-- > 0;) {
        if (spare_[i].get_deleter().Size != size) continue;
        blocks_.push_back(std::move(spare_[i]));
        spare_.erase(spare_.begin() + static_cast<std::ptrdiff_t>(i));
        return static_cast<uint32_t>(blocks_.size()) << kOffsetBits;
    }
    const bool largePages = size == kAlignedBlockSize;
    char* block = largePages ? static_cast<char*>(AllocateAlignedBlock(true)) : new char[size];
    blocks_.emplace_back(block, TBlockRelease{largePages, size});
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

void TkxSymbolArena::Recycle() {
    // Blocks of the doubling sizes come back in the same order; a block of
    // its own fits only an entry of its exact size and is freed.
    for (auto& block : blocks_) {
        if (std::has_single_bit(block.get_deleter().Size) && block.get_deleter().Size <= kMaxBlockSize) {
            spare_.push_back(std::move(block));
        } else {
            reserved_ -= block.get_deleter().Size;
        }
    }
    blocks_.clear();
    fillBlock_ = 0;
    fillUsed_ = 0;
    fillSize_ = 0;
    latest_ = 0;
    latestOwnsBlock_ = false;
}

void TkxSymbolArena::Clear() {
    Recycle();
    spare_.clear();
    spare_.shrink_to_fit();
    blocks_.shrink_to_fit();
    reserved_ = 0;
}

}  // namespace quiddoc
