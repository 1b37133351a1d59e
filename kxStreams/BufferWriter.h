// Write-only stream that gathers small writes into fixed-size chunks and hands
// each chunk to a target stream as soon as it is exactly full.
#pragma once

#include <cstdint>
#include <cstring>

#include "kxStreams/FastMemStream.h"
#include "platform/UniquePtr.h"

namespace quiddoc {

class TkxBufferWriter : public TkxFastMemStream {
public:
    // The target is not owned and must outlive the writer. A chunk size below 1
    // is taken as 1.
    TkxBufferWriter(TStream& target, int32_t chunkSize);
    // Hands the last partial chunk to the target. A failure of the target is
    // swallowed here; callers that must see it call Flush first.
    ~TkxBufferWriter() override;

    const char* ClassName() const override { return "TkxBufferWriter"; }

    // Raises EQuiddocError "not implemented".
    int64_t Read(void* buffer, int64_t count) override;
    // Negative counts write nothing. Raises the target's EWriteError when it
    // takes fewer bytes than a chunk.
    int64_t Write(const void* buffer, int64_t count) override {
        Append(buffer, count);
        return count > 0 ? count : 0;
    }
    // Write without the virtual call, for writers that append many small
    // pieces; the bytes take exactly the way Write gives them.
    void Append(const void* buffer, int64_t count) {
        // Most writes are small and fit in the chunk being gathered.
        if (count > 0 && count < chunkSize_ - chunkFill_) {
            std::memcpy(chunkBuffer_.get() + chunkFill_, buffer, static_cast<size_t>(count));
            chunkFill_ += static_cast<int32_t>(count);
            written_ += count;
            return;
        }
        WriteAcrossChunks(buffer, count);
    }
    // Where count bytes can be put in the chunk being gathered without
    // filling it, or nullptr; Commit(count) then takes them as written, as
    // Append would have.
    uint8_t* RoomFor(int64_t count) {
        return count < chunkSize_ - chunkFill_ ? chunkBuffer_.get() + chunkFill_ : nullptr;
    }
    void Commit(int64_t count) {
        chunkFill_ += static_cast<int32_t>(count);
        written_ += count;
    }
    // Position and size are the number of bytes written so far. The writer
    // cannot be repositioned: any other target position raises EStreamError.
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    int64_t Size() override { return written_; }
    void SetSize(int64_t newSize) override;

    // Hands the bytes gathered so far to the target.
    virtual void Flush();

    TStream& Target() const { return *target_; }
    int32_t ChunkSize() const { return chunkSize_; }
    int32_t ChunkFill() const { return chunkFill_; }

private:
    // Write for a count that fills the chunk being gathered (or is not positive).
    int64_t WriteAcrossChunks(const void* buffer, int64_t count);

    TStream* target_;
    int32_t chunkSize_;
    std::unique_ptr<uint8_t[]> chunkBuffer_;
    int32_t chunkFill_ = 0;
    int64_t written_ = 0;
};

}  // namespace quiddoc
