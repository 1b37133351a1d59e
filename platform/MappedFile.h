// The whole content of a stream in memory, for readers that take it in one
// piece: a regular file of kMapThreshold bytes or more is mapped, anything
// else (small files, pipes, memory streams) is read into a block of its own.
//
// A mapped file that another process truncates while it is mapped would make
// every read of the lost pages raise SIGBUS. The mapping is guarded instead:
// a SIGBUS inside a live mapping puts zero pages over the rest of it and
// marks it Truncated(), so the reader sees zeros and the caller learns from
// Truncated() afterwards that the bytes it got are not the file's. Faults
// elsewhere go to the handler that was installed before.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/Stream.h"

namespace quiddoc {

class TMappedFile {
public:
    // Below this a read is cheaper than mapping and unmapping.
    static constexpr size_t kMapThreshold = size_t{1} << 20;

    // The bytes of stream from position 0 to its end. A TFileStream on a
    // regular file is mapped (from the file's start, whatever the stream's
    // buffer holds); any other stream is read to its end, and fails with
    // EReadError when it ends before the Size() it claims.
    explicit TMappedFile(TStream& stream);
    ~TMappedFile();
    TMappedFile(const TMappedFile&) = delete;
    TMappedFile& operator=(const TMappedFile&) = delete;

    const uint8_t* Data() const { return data_; }
    // The same bytes for changing: a mapping is private, so what is written
    // stays in this process and the file keeps its content.
    uint8_t* WritableData() { return data_; }
    size_t Size() const { return size_; }
    bool Mapped() const { return mapping_ != nullptr; }
    // True once a read found the file shorter than when it was mapped; the
    // missing bytes then read as zero.
    bool Truncated() const;
    // Fails with EReadError "Cannot read file \"%s\". %s" when Truncated().
    void CheckNotTruncated() const;
    // The bytes before offset will not be read again: a mapping gives their
    // whole pages back (a later read of them maps the file's bytes again, so
    // what was written there is lost). A read copy keeps its bytes.
    void Release(size_t offset);

private:
    void Map(int descriptor, size_t size);
    void Read(TStream& stream);

    uint8_t* data_ = nullptr;
    size_t size_ = 0;
    void* mapping_ = nullptr;
    size_t mappingBytes_ = 0;
    size_t releasedBytes_ = 0;  // pages given back from the mapping's start
    int guardSlot_ = -1;
    std::string fileName_;  // of a mapped file
    std::unique_ptr<uint8_t[]> copy_;
};

}  // namespace quiddoc
