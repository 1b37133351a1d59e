// A read-only stream over a descriptor that can only be read front to back
// (standard input, a pipe, a device): its size is what has been read so far,
// and it cannot seek. Its first bytes can be looked at (Peek) before the
// reader starts.
#pragma once

#include <string>
#include <utility>

#include "platform/Stream.h"

namespace quiddoc::tool {

class TSequentialInput : public TStream {
public:
    // name: what read failures call the source.
    TSequentialInput(int fd, std::string name) : fd_(fd), name_(std::move(name)) {}

    const char* ClassName() const override { return "TSequentialInput"; }
    // Raises EReadError when the descriptor fails.
    int64_t Read(void* buffer, int64_t count) override;
    // Raises EWriteError: the stream only reads.
    int64_t Write(const void* buffer, int64_t count) override;
    // Answers the position; moving it raises EStreamError.
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    int64_t Size() override { return position_; }
    // Reads up to count bytes that the next Read calls give again.
    std::string Peek(size_t count);

private:
    int64_t ReadDescriptor(char* buffer, int64_t count);

    int fd_;
    std::string name_;
    std::string pending_;  // peeked bytes not read yet
    int64_t position_ = 0;
};

}  // namespace quiddoc::tool
