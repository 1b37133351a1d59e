// A growing byte store for the dump's spool: the first bytes in memory, the
// rest in an unnamed temporary file (made on first need in TMPDIR or /tmp,
// removed from its folder at once), so that what the store holds costs at
// most memoryLimit bytes of memory. Bytes can be read back and overwritten
// at any offset below Size. Failures of the file raise EInOutError.
// The memory part is one block of memoryLimit bytes, taken on the first
// Append and kept until the store ends, so a spool that fills and empties
// again and again writes into the same pages.
#pragma once

#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>
#include <string_view>

namespace quiddoc {

// Raised by a store that has reached its file limit.
class ESpoolFull : public std::exception {
public:
    const char* what() const noexcept override { return "spool full"; }
};

class TSpoolStore {
public:
    explicit TSpoolStore(size_t memoryLimit);
    ~TSpoolStore();
    TSpoolStore(const TSpoolStore&) = delete;
    TSpoolStore& operator=(const TSpoolStore&) = delete;

    uint64_t Size() const { return fileSize_ + memoryUsed_; }
    void Append(std::string_view bytes) {
        if (bytes.size() <= memoryLimit_ - memoryUsed_ && memory_) {
            if (!bytes.empty()) std::memcpy(memory_.get() + memoryUsed_, bytes.data(), bytes.size());
            memoryUsed_ += bytes.size();
        } else {
            AppendSpilling(bytes);
        }
    }
    // Overwrites bytes.size() bytes at offset; offset + size <= Size().
    void WriteAt(uint64_t offset, std::string_view bytes);
    // Reads size bytes at offset into target; offset + size <= Size().
    void ReadAt(uint64_t offset, char* target, size_t size) const;
    // Empties the store (the file keeps its descriptor for the next use).
    void Clear();
    // Bytes the file may hold (no limit by default): an Append that would
    // move more to the file raises ESpoolFull.
    void SetFileLimit(uint64_t bytes) { fileLimit_ = bytes; }
    // Bytes that went to the file, over the store's life.
    uint64_t FileBytesWritten() const { return fileBytesWritten_; }

private:
    void AppendSpilling(std::string_view bytes);
    // Moves the memory part to the end of the file.
    void SpillToFile();
    void OpenFile();

    size_t memoryLimit_;
    std::unique_ptr<char[]> memory_;  // the bytes from fileSize_ on
    size_t memoryUsed_ = 0;
    uint64_t fileSize_ = 0;  // bytes of the store held in the file
    uint64_t fileBytesWritten_ = 0;
    int fd_ = -1;
    uint64_t fileLimit_ = UINT64_MAX;
};

}  // namespace quiddoc
