/*
 * Maps byte offsets to line and column: the constructor records each line's first byte once, and
 * Locate answers by binary search over those starts.
 */
#include "quiddoc/lint/TextPlaces.h"

#include <algorithm>

namespace quiddoc {

TkxTextPlaces::TkxTextPlaces(std::string_view text) : text_(text) {
    lineStarts_.push_back(0);
    for (size_t at = text.find('\n'); at != std::string_view::npos; at = text.find('\n', at + 1))
        lineStarts_.push_back(at + 1);
}

void TkxTextPlaces::Locate(int64_t offset, int64_t& line, int64_t& column) const {
    const size_t at = std::min(static_cast<size_t>(std::max<int64_t>(offset, 0)), text_.size());
    const auto next = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), at);
    const size_t start = *(next - 1);
    line = next - lineStarts_.begin();
    // upper_bound counts the line starts up to the offset, which is the 1-based line; only lead
    // bytes are counted for the column, so after a two-byte "é" the column is 2.
    column = 1 + std::count_if(text_.begin() + start, text_.begin() + at,
                               [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
}

}  // namespace quiddoc
