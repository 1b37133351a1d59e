// A memory stream over the whole content of another stream, from its start:
// a large file is mapped (platform/MappedFile.h) and read in place, anything
// else is read into memory once. Binary loads take it where they used to
// copy the source into a TkxFastMemStream.
#pragma once

#include "kxStreams/FastMemStream.h"
#include "platform/MappedFile.h"

namespace quiddoc {

class TkxMappedMemStream : public TkxFastMemStream {
public:
    explicit TkxMappedMemStream(TStream& source) : TkxFastMemStream(0), bytes_(source) {
        Borrow(bytes_.WritableData(), static_cast<int64_t>(bytes_.Size()));
    }

    // A mapped file was cut short while it was read: the bytes lost read as
    // zeros, so what was read from them is not the file's.
    bool Truncated() const { return bytes_.Truncated(); }
    // Fails with EReadError "Cannot read file \"%s\". %s" when Truncated().
    void CheckNotTruncated() const { bytes_.CheckNotTruncated(); }
    // A reader that goes through the bytes once gives back those before
    // position (see TMappedFile::Release); nothing happens once the stream
    // has copied its bytes to grow.
    void Release(int64_t position) {
        if (Memory() == bytes_.WritableData() && position > 0) bytes_.Release(static_cast<size_t>(position));
    }

private:
    TMappedFile bytes_;
};

}  // namespace quiddoc
