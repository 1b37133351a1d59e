// Byte storage for many small texts: texts are packed into large blocks, so
// storing a text costs no heap allocation of its own. Storage stays valid
// until Clear.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace quiddoc {

class TkxTextArena {
public:
    TkxTextArena() = default;
    TkxTextArena(const TkxTextArena&) = delete;
    TkxTextArena& operator=(const TkxTextArena&) = delete;

    // Uninitialised room for size bytes (size > 0).
    char* Allocate(size_t size);

    // Gives back the tail of the latest allocation, which was oldSize bytes at
    // start, keeping newSize bytes. Does nothing for any other allocation.
    void ShrinkLatest(char* start, size_t oldSize, size_t newSize);

    // Frees every block.
    void Clear();

    // Bytes held in blocks, used or not.
    size_t ReservedBytes() const { return reserved_; }

private:
    static constexpr size_t kFirstBlockSize = 4 * 1024;
    static constexpr size_t kMaxBlockSize = 256 * 1024;

    char* AllocateBlock(size_t size);
    char* Take(size_t size);

    std::vector<std::unique_ptr<char[]>> blocks_;
    char* cursor_ = nullptr;  // free room of the block being filled
    size_t left_ = 0;
    char* latest_ = nullptr;       // start of the latest allocation
    size_t latestBlockSize_ = 0;    // size of its own block, 0 when it shares one
    size_t nextBlockSize_ = kFirstBlockSize;
    size_t reserved_ = 0;
};

}  // namespace quiddoc
