/*
 * Reads a descriptor front to back. Peek reads ahead into pending_, and Read hands those bytes out
 * first, then reads the descriptor. position_ counts only bytes given out by Read, so peeking does
 * not move it; Size and Seek report it.
 */
#include "tools/SequentialInput.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

#include "platform/Exceptions.h"
#include "platform/Format.h"

namespace quiddoc::tool {

int64_t TSequentialInput::ReadDescriptor(char* buffer, int64_t count) {
    for (;;) {
        const ssize_t n = ::read(fd_, buffer, static_cast<size_t>(count));
        // Zero means the end. EINTR retries the read, and any other error raises EReadError with
        // the system's reason.
        if (n >= 0) return n;
        if (errno != EINTR)
            throw EReadError(FormatText("Cannot read file \"%s\". %s", name_.c_str(), std::strerror(errno)));
    }
}

int64_t TSequentialInput::Read(void* buffer, int64_t count) {
    char* target = static_cast<char*>(buffer);
    int64_t done = 0;
    if (!pending_.empty() && count > 0) {
        const size_t taken = std::min(pending_.size(), static_cast<size_t>(count));
        std::memcpy(target, pending_.data(), taken);
        pending_.erase(0, taken);
        done = static_cast<int64_t>(taken);
    }
    // A short count means the end, so read on until count or the end.
    while (done < count) {
        const int64_t n = ReadDescriptor(target + done, count - done);
        if (n == 0) break;
        done += n;
    }
    position_ += done;
    return done;
}

int64_t TSequentialInput::Write(const void*, int64_t) {
    throw EWriteError(FormatText("Cannot write file \"%s\". %s", name_.c_str(), "read-only input"));
}

int64_t TSequentialInput::Seek(int64_t offset, TSeekOrigin origin) {
    // Only a seek to where the stream already is succeeds. After 10 bytes read, Seek(10,
    // soBeginning) returns 10 and Seek(0, soBeginning) throws.
    const bool staysPut = (origin == soCurrent && offset == 0) || (origin == soBeginning && offset == position_);
    if (!staysPut) throw EStreamError(FormatText("Cannot seek in \"%s\"", name_.c_str()));
    return position_;
}

// Reads in chunks of at most 4096 bytes, never more than are still missing. At the end it returns
// fewer than count bytes. A second Peek asking no more than is pending reads nothing.
std::string TSequentialInput::Peek(size_t count) {
    while (pending_.size() < count) {
        char buffer[4096];
        const int64_t n = ReadDescriptor(buffer, static_cast<int64_t>(std::min(sizeof buffer, count - pending_.size())));
        if (n == 0) break;
        pending_.append(buffer, static_cast<size_t>(n));
    }
    return pending_.substr(0, count);
}

}  // namespace quiddoc::tool
