// A growing byte store for the dump's spool: the first bytes in memory, the
// rest in an unnamed temporary file (made on first need in TMPDIR or /tmp,
// removed from its folder at once), so that what the store holds costs at
// most memoryLimit bytes of memory. Bytes can be read back and overwritten
// at any offset below Size. Failures of the file raise EInOutError.
#pragma once

#include <cstdint>
#include <exception>
#include <string>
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

    uint64_t Size() const { return fileSize_ + memory_.size(); }
    void Append(std::string_view bytes);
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
    // Moves the memory part to the end of the file.
    void SpillToFile();
    void OpenFile();

    size_t memoryLimit_;
    std::string memory_;     // the bytes from fileSize_ on
    uint64_t fileSize_ = 0;  // bytes of the store held in the file
    uint64_t fileBytesWritten_ = 0;
    int fd_ = -1;
    uint64_t fileLimit_ = UINT64_MAX;
};

}  // namespace quiddoc
