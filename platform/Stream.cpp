/*
 * Default behaviour built on the virtual Read, Write and Seek: size by seeking, exact-count reads
 * and writes that throw on a shortfall, and block-wise copying between streams.
 */
#include "platform/Stream.h"

#include <vector>

#include "platform/Exceptions.h"

namespace quiddoc {

int64_t TStream::Size() {
    int64_t pos = Seek(0, soCurrent);
    int64_t end = Seek(0, soEnd);
    Seek(pos, soBeginning);
    return end;
}

void TStream::SetSize(int64_t) { throw EStreamError("stream size cannot be changed"); }

void TStream::ReadBuffer(void* buffer, int64_t count) {
    // A read may deliver fewer bytes than asked (pipes, devices); only a read
    // that delivers nothing ends the data early.
    auto* bytes = static_cast<char*>(buffer);
    while (count > 0) {
        const int64_t n = Read(bytes, count);
        // A result above count is refused too, keeping bytes within the buffer.
        if (n <= 0 || n > count) throw EReadError("Stream read error");
        bytes += n;
        count -= n;
    }
}

void TStream::WriteBuffer(const void* buffer, int64_t count) {
    if (count > 0 && Write(buffer, count) != count) throw EWriteError("Stream write error");
}

int64_t TStream::CopyFrom(TStream& source, int64_t count) {
    if (count == 0) {
        source.SetPosition(0);
        count = source.Size();
    }
    const int64_t kBlock = 64 * 1024;
    // At most 64 KiB, never more than count and at least one byte: count 100 gives a 100-byte
    // block, a negative count a 1-byte block and no copying.
    std::vector<char> block(static_cast<size_t>(count < kBlock ? (count > 0 ? count : 1) : kBlock));
    int64_t left = count;
    while (left > 0) {
        int64_t n = left < kBlock ? left : kBlock;
        source.ReadBuffer(block.data(), n);
        WriteBuffer(block.data(), n);
        left -= n;
    }
    return count;
}

}  // namespace quiddoc
