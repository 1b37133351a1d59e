// Blank trimming and splitting on views: the parsers cut the reader's buffer
// without copying, and TrimBlanks and SplitBlanks are built on the same split.
// Blanks are the bytes 0x00 to 0x20.
#pragma once

#include <cstddef>
#include <string_view>

#include "quiddoc/text/ByteSearch.h"
#include "quiddoc/text/TextHelpers.h"

namespace quiddoc {

struct TkxBlankSpans {
    std::string_view Leading;   // blanks before the core; all of a blank-only text
    std::string_view Core;      // first to last non-blank byte
    std::string_view Trailing;  // blanks after the core
};

inline TkxBlankSpans SplitBlankSpans(std::string_view text) {
    // Most names and texts start and end with no blank: one byte tells.
    size_t begin = 0;
    size_t end = text.size();
    if (begin < end && IsBlank(text[begin])) begin = FirstNonBlankByte(text);
    if (end > begin && IsBlank(text[end - 1])) end = begin + EndOfNonBlankBytes(text.substr(begin));
    return {text.substr(0, begin), text.substr(begin, end - begin), text.substr(end)};
}

inline std::string_view TrimBlankSpan(std::string_view text) { return SplitBlankSpans(text).Core; }

}  // namespace quiddoc
