// A read-only stream over a byte string whose reads deliver fewer bytes than
// asked: each read gives at most the next count of a repeating pattern, as a
// pipe or a slow device does. Only a read at the end gives 0.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Stream.h"

namespace quiddoc::testing {

class TShortReadStream : public TStream {
public:
    // readLimits: the largest count of each read in turn, repeated; counts
    // below 1 count as 1.
    TShortReadStream(std::string content, std::vector<int64_t> readLimits);

    const char* ClassName() const override { return "TShortReadStream"; }
    int64_t Read(void* buffer, int64_t count) override;
    // Refuses every write: returns 0.
    int64_t Write(const void* buffer, int64_t count) override;
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    int64_t Size() override { return static_cast<int64_t>(content_.size()); }

    int ReadCalls() const { return readCalls_; }

private:
    std::string content_;
    std::vector<int64_t> readLimits_;
    size_t nextLimit_ = 0;
    int64_t position_ = 0;
    int readCalls_ = 0;
};

}  // namespace quiddoc::testing
