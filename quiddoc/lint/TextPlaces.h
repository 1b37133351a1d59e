// Line and column of byte offsets in a UTF-8 text, both counted from 1, the
// column in characters.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace quiddoc {

class TkxTextPlaces {
public:
    explicit TkxTextPlaces(std::string_view text);
    // An offset past the end lies at the end.
    void Locate(int64_t offset, int64_t& line, int64_t& column) const;

private:
    std::string_view text_;
    std::vector<size_t> lineStarts_;
};

}  // namespace quiddoc
