// Growable in-memory byte stream. Capacity grows in Fibonacci steps: each step
// adds the capacity before it, which keeps reallocations few while wasting less
// room than doubling.
#pragma once

#include <cstdint>

#include "platform/Stream.h"

namespace quiddoc {

class TkxFastMemStream : public TStream {
public:
    // The capacity and the step before it start at c and c / 2, each at least 4.
    explicit TkxFastMemStream(int64_t initialCapacity = 4096);
    ~TkxFastMemStream() override;
    TkxFastMemStream(const TkxFastMemStream&) = delete;
    TkxFastMemStream& operator=(const TkxFastMemStream&) = delete;

    const char* ClassName() const override { return "TkxFastMemStream"; }

    // Negative positions or counts read and write nothing and answer 0.
    int64_t Read(void* buffer, int64_t count) override;
    // Writing past the end extends the size; a gap left by seeking beyond the
    // end reads as zero bytes.
    int64_t Write(const void* buffer, int64_t count) override;
    // No clamping: the position may be set outside 0..Size.
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    int64_t Size() override { return size_; }
    // Never shrinks the capacity; a negative size is ignored. New bytes are zero.
    void SetSize(int64_t newSize) override;

    // Replaces the content with count bytes read from source at its
    // position, straight into the stream's memory (EReadError when the
    // source ends first); the position becomes 0.
    void LoadFrom(TStream& source, int64_t count);

    // Takes the size bytes at bytes as the content, in place, position 0.
    // They stay the caller's, who keeps them alive and writable for the
    // stream's life: writes within the size change them, and a write that
    // needs more room first copies them into a block of the stream's own.
    void Borrow(uint8_t* bytes, int64_t size);

    uint8_t* Memory() { return memory_; }
    const uint8_t* Memory() const { return memory_; }
    int64_t Capacity() const { return capacity_; }
    int64_t PreviousCapacity() const { return previousCapacity_; }

protected:
    // Raises the capacity in Fibonacci steps until it holds needed bytes.
    void Grow(int64_t needed);

private:
    void ZeroFill(int64_t from, int64_t to);

    uint8_t* memory_ = nullptr;
    int64_t position_ = 0;
    int64_t previousCapacity_ = 0;
    int64_t capacity_ = 0;
    int64_t size_ = 0;
    bool borrowed_ = false;
};

}  // namespace quiddoc
