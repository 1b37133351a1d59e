/*
 * Text helpers that share one scan, CoreBounds, for the span between leading and trailing blanks:
 * trimming erases what lies outside it, and splitting returns the three pieces around it. The
 * other two helpers rewrite line feeds to a line-break style and commas to decimal points.
 */
#include "quiddoc/TextHelpers.h"

#include <algorithm>
#include <cstring>

namespace quiddoc {

namespace {

// [begin, end) of the text without leading and trailing blanks.
void CoreBounds(std::string_view text, size_t& begin, size_t& end) {
    begin = 0;
    end = text.size();
    while (begin < end && IsBlank(text[begin])) ++begin;
    while (end > begin && IsBlank(text[end - 1])) --end;
}

}  // namespace

std::string TrimBlanks(std::string text) {
    bool trimmed;
    return TrimBlanksWithFlag(std::move(text), trimmed);
}

std::string TrimBlanksWithFlag(std::string text, bool& trimmed) {
    size_t begin, end;
    CoreBounds(text, begin, end);
    // True when at least one blank was found. An all-blank text gives begin == end, so it is
    // emptied.
    trimmed = end - begin < text.size();
    if (trimmed) {
        // The tail goes first so that begin still points at the same character.
        text.erase(end);
        text.erase(0, begin);
    }
    return text;
}

TkxBlankSplit SplitBlanks(std::string_view text) {
    size_t begin, end;
    CoreBounds(text, begin, end);
    // An empty or all-blank text comes back whole as the leading part, with empty core and
    // trailing parts.
    if (begin == end) return {std::string(text), std::string(), std::string()};
    return {std::string(text.substr(0, begin)), std::string(text.substr(begin, end - begin)),
            std::string(text.substr(end))};
}

std::string ExpandLineEnds(std::string text, TkxLineBreakStyle style) {
    // The LF style, and texts without a line feed, need no change.
    if (style == lbLF || text.find('\n') == std::string::npos) return text;
    if (style == lbCR) {
        std::replace(text.begin(), text.end(), '\n', '\r');
        return text;
    }
    // The remaining style puts a CR before each LF, one extra character per line feed: "a\nb" (3
    // chars) becomes "a\r\nb" (4).
    const auto lineFeeds = static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
    std::string result;
    result.reserve(text.size() + lineFeeds);
    for (char c : text) {
        if (c == '\n') result.push_back('\r');
        result.push_back(c);
    }
    return result;
}

std::string CommaToDecimalPoint(std::string text) {
    std::replace(text.begin(), text.end(), ',', '.');
    return text;
}

}  // namespace quiddoc
