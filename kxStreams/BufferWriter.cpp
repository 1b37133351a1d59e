/*
 * Gathers writes in a chunk buffer and passes each chunk to the target as soon as it fills, and
 * Flush passes on the partial rest. Position and size both count the bytes accepted, so seeking or
 * resizing is allowed only to that count. The base stream's own block is not used by these
 * overrides.
 */
#include "kxStreams/BufferWriter.h"

#include <algorithm>
#include <cstring>

#include "platform/Exceptions.h"

namespace quiddoc {

namespace {

[[noreturn]] void RaiseReposition() { throw EStreamError("buffer writer cannot be repositioned"); }

}  // namespace

TkxBufferWriter::TkxBufferWriter(TStream& target, int32_t chunkSize)
    : TkxFastMemStream(4096),
      target_(&target),
      chunkSize_(std::max<int32_t>(chunkSize, 1)),
      chunkBuffer_(new uint8_t[static_cast<size_t>(chunkSize_)]) {}

TkxBufferWriter::~TkxBufferWriter() {
    try {
        TkxBufferWriter::Flush();
    } catch (...) {
        // A destructor must not throw; Flush reports the failure to callers that ask.
    }
}

int64_t TkxBufferWriter::Read(void*, int64_t) { throw EQuiddocError("not implemented"); }

int64_t TkxBufferWriter::WriteAcrossChunks(const void* buffer, int64_t count) {
    if (count <= 0) return 0;
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    int64_t left = count;
    // The >= hands on a chunk the moment it is exactly full. For example, with chunk 4, fill 3 and
    // a write of 6, the first byte completes the gathered chunk and it goes out; the next 4 bytes
    // go straight from the caller; the last byte stays with fill 1; written grows by 6.
    while (chunkFill_ + left >= chunkSize_) {
        const int32_t room = chunkSize_ - chunkFill_;
        // With an empty chunk the room is the whole chunk, so no copy is needed.
        if (chunkFill_ == 0) {
            target_->WriteBuffer(bytes, chunkSize_);  // a whole chunk straight from the caller
        } else {
            std::memcpy(chunkBuffer_.get() + chunkFill_, bytes, static_cast<size_t>(room));
            target_->WriteBuffer(chunkBuffer_.get(), chunkSize_);
            chunkFill_ = 0;
        }
        written_ += room;
        bytes += room;
        left -= room;
    }
    if (left > 0) {
        std::memcpy(chunkBuffer_.get() + chunkFill_, bytes, static_cast<size_t>(left));
        chunkFill_ += static_cast<int32_t>(left);
        written_ += left;
    }
    return count;
}

int64_t TkxBufferWriter::Seek(int64_t offset, TSeekOrigin origin) {
    int64_t wanted = offset;
    // soBeginning takes the offset as the target position, so Seek(0, soCurrent) and Seek(Size(),
    // soBeginning) both succeed.
    if (origin == soCurrent || origin == soEnd) wanted = written_ + offset;
    if (wanted != written_) RaiseReposition();
    return written_;
}

void TkxBufferWriter::SetSize(int64_t newSize) {
    if (newSize != written_) RaiseReposition();
}

void TkxBufferWriter::Flush() {
    if (chunkFill_ == 0) return;
    // chunkFill_ is reset only after the target accepts the bytes, so a target that throws leaves
    // them for another Flush.
    target_->WriteBuffer(chunkBuffer_.get(), chunkFill_);
    chunkFill_ = 0;
}

}  // namespace quiddoc
