/*
 * Serves content_ in short reads. Each Read takes the next limit from readLimits_ in a cycle,
 * copies the smallest of the request, that limit and what remains, and advances position_. Seek
 * moves position_ without bounds, Write refuses, and readCalls_ counts every Read, empty ones too.
 */
#include "support/ShortReadStream.h"

#include <algorithm>
#include <cstring>

namespace quiddoc::testing {

TShortReadStream::TShortReadStream(std::string content, std::vector<int64_t> readLimits)
    : content_(std::move(content)), readLimits_(std::move(readLimits)) {
    if (readLimits_.empty()) readLimits_.push_back(1);
}

int64_t TShortReadStream::Read(void* buffer, int64_t count) {
    ++readCalls_;
    const auto size = static_cast<int64_t>(content_.size());
    // An empty request or a position outside the content returns 0 without using up a limit.
    if (count <= 0 || position_ < 0 || position_ >= size) return 0;
    // Limits {3, 0} give reads of 3, 1, 3, 1 bytes; a zero limit is raised to 1, so a read before
    // the end never returns 0.
    const int64_t limit = std::max<int64_t>(readLimits_[nextLimit_], 1);
    nextLimit_ = (nextLimit_ + 1) % readLimits_.size();
    const int64_t n = std::min({count, limit, size - position_});
    std::memcpy(buffer, content_.data() + position_, static_cast<size_t>(n));
    position_ += n;
    return n;
}

int64_t TShortReadStream::Write(const void*, int64_t) { return 0; }

int64_t TShortReadStream::Seek(int64_t offset, TSeekOrigin origin) {
    switch (origin) {
        case soBeginning: position_ = offset; break;
        case soCurrent: position_ += offset; break;
        case soEnd: position_ = Size() + offset; break;
    }
    return position_;
}

}  // namespace quiddoc::testing
