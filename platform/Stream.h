// Abstract byte stream with 64-bit sizes and positions.
#pragma once

#include <cstdint>

#include "platform/Object.h"

namespace quiddoc {

enum TSeekOrigin : uint8_t { soBeginning = 0, soCurrent = 1, soEnd = 2 };

class TStream : public TObject {
public:
    const char* ClassName() const override { return "TStream"; }

    // Read up to count bytes; returns the number read (0 at the end).
    virtual int64_t Read(void* buffer, int64_t count) = 0;
    // Write up to count bytes; returns the number written.
    virtual int64_t Write(const void* buffer, int64_t count) = 0;
    // Move the position; returns the new position.
    virtual int64_t Seek(int64_t offset, TSeekOrigin origin) = 0;
    // Total size in bytes (by default found by seeking to the end and back).
    virtual int64_t Size();
    virtual void SetSize(int64_t newSize);

    int64_t Position() { return Seek(0, soCurrent); }
    void SetPosition(int64_t pos) { Seek(pos, soBeginning); }

    // Read or write exactly count bytes, or fail with EReadError / EWriteError.
    // Reading gathers short reads; it fails when a read delivers nothing.
    void ReadBuffer(void* buffer, int64_t count);
    void WriteBuffer(const void* buffer, int64_t count);

    // Copy count bytes from source (count 0: all of source from its start).
    // Returns the number of bytes copied.
    int64_t CopyFrom(TStream& source, int64_t count);
};

}  // namespace quiddoc
