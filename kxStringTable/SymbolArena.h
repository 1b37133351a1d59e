// Storage of string table entries: each entry (a TkxSymbol header followed
// directly by its text bytes) is packed into large blocks, so an entry costs
// no heap allocation of its own and its header and text share cache lines.
// Blocks double from 4 KiB, or jump to the power of two that holds a larger
// entry; at full size (2 MiB) they are asked for large pages, which a big
// table fills anyway. An entry above a quarter of that gets a block of its
// own.
// Entries are named by 32-bit references (0 names none) and never move until
// Clear.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

#include "kxStringTable/SymbolList.h"
#include "platform/UniquePtr.h"

namespace quiddoc {

class TkxSymbolArena {
public:
    TkxSymbolArena() = default;
    TkxSymbolArena(const TkxSymbolArena&) = delete;
    TkxSymbolArena& operator=(const TkxSymbolArena&) = delete;

    // Room for an entry with textBytes bytes of text; the header is zeroed
    // with ByteCount set, the text is left uninitialised. Fails with
    // EListError when the references are used up.
    uint32_t Allocate(size_t textBytes) {
        // The common case inline: room left in the block being filled.
        // Checking the length first keeps RecordSize from wrapping.
        const size_t size = RecordSize(textBytes);
        if (textBytes > kMaxBlockSize || size > fillSize_ - fillUsed_) return AllocateInNewBlock(textBytes);
        const uint32_t ref =
            static_cast<uint32_t>((fillBlock_ + 1) << kOffsetBits) | static_cast<uint32_t>(fillUsed_ / kAlignment);
        fillUsed_ += size;
        latestOwnsBlock_ = false;
        return Place(ref, textBytes);
    }

    TkxSymbol* At(uint32_t ref) const {
        return reinterpret_cast<TkxSymbol*>(blocks_[(ref >> kOffsetBits) - 1].get() +
                                            (ref & kOffsetMask) * kAlignment);
    }

    // Cuts the text of the latest entry down to textBytes (not more than it
    // has) and gives the room back when the block allows.
    void ShrinkLatest(uint32_t ref, size_t textBytes);

    // Frees every entry.
    void Clear();
    // Frees every entry but keeps the blocks of the usual sizes for the
    // entries that follow, so a table filled again after it was emptied
    // writes into the memory it had.
    void Recycle();

    // Bytes held in blocks, used or not (spare ones too).
    size_t ReservedBytes() const { return reserved_; }

private:
    // A reference is (block index + 1) << kOffsetBits | offset / kAlignment.
    static constexpr size_t kAlignment = alignof(TkxSymbol);
    static constexpr uint32_t kOffsetBits = 19;
    static constexpr uint32_t kOffsetMask = (1u << kOffsetBits) - 1;
    static constexpr size_t kMaxBlockSize = (size_t{1} << kOffsetBits) * kAlignment;  // 2 MiB
    static constexpr size_t kFirstBlockSize = 4 * 1024;
    static constexpr size_t kMaxBlocks = (size_t{1} << (32 - kOffsetBits)) - 1;

    // Frees a block the way it was allocated.
    struct TBlockRelease {
        bool LargePages = false;
        size_t Size = 0;
        void operator()(char* block) const noexcept;
    };

    // Bytes of an entry with textBytes bytes of text, rounded up to the
    // alignment (wraps for lengths near SIZE_MAX).
    static size_t RecordSize(size_t textBytes) {
        return (sizeof(TkxSymbol) + textBytes + kAlignment - 1) / kAlignment * kAlignment;
    }
    // Allocate when the block being filled has no room.
    uint32_t AllocateInNewBlock(size_t textBytes);
    // Makes ref the latest entry, with a zeroed header for textBytes bytes.
    uint32_t Place(uint32_t ref, size_t textBytes) {
        latest_ = ref;
        TkxSymbol* symbol = new (At(ref)) TkxSymbol();
        symbol->ByteCount = static_cast<int32_t>(textBytes);
        return ref;
    }
    size_t NextBlockSize() const;
    uint32_t AddBlock(size_t size);

    std::vector<std::unique_ptr<char[], TBlockRelease>> blocks_;
    std::vector<std::unique_ptr<char[], TBlockRelease>> spare_;  // kept by Recycle
    size_t fillBlock_ = 0;  // index of the block being filled; valid when fillSize_ > 0
    size_t fillUsed_ = 0;
    size_t fillSize_ = 0;
    uint32_t latest_ = 0;
    bool latestOwnsBlock_ = false;
    size_t reserved_ = 0;
};

}  // namespace quiddoc
