/*
 * Implements the blank and line-end helpers on top of SplitBlankSpans and ForEachExpandedRun. Each
 * helper takes its string by value, so a text that needs no change is returned without a copy.
 */
#include "quiddoc/text/TextHelpers.h"

#include <algorithm>

#include "quiddoc/text/BlankSpans.h"
#include "quiddoc/text/TextRuns.h"

namespace quiddoc {

std::string TrimBlanks(std::string text) {
    bool trimmed;
    return TrimBlanksWithFlag(std::move(text), trimmed);
}

std::string TrimBlanksWithFlag(std::string text, bool& trimmed) {
    // GCC 12 takes the blank scan's byte reads, inlined into TrimBlanks over
    // a moved string, for reads of its uninitialised short-string buffer.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
    const TkxBlankSpans spans = SplitBlankSpans(text);
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
    // A core shorter than the whole text means there is at least one leading or trailing blank.
    trimmed = spans.Core.size() < text.size();
    if (trimmed) {
        const size_t coreStart = spans.Leading.size();
        // The tail is erased first so that coreStart still points at the core. Example: "  ab "
        // has Leading 2 and Core 2; erase(4) gives "  ab", then erase(0, 2) gives "ab".
        text.erase(coreStart + spans.Core.size());
        text.erase(0, coreStart);
    }
    return text;
}

TkxBlankSplit SplitBlanks(std::string_view text) {
    const TkxBlankSpans spans = SplitBlankSpans(text);
    return {std::string(spans.Leading), std::string(spans.Core), std::string(spans.Trailing)};
}

std::string ExpandLineEnds(std::string text, TkxLineBreakStyle style) {
    if (style == lbLF || text.find('\n') == std::string::npos) return text;
    std::string result;
    // Each LF grows by at most one byte (to CR LF), so the size plus the LF count is enough for
    // every style.
    result.reserve(text.size() + static_cast<size_t>(std::count(text.begin(), text.end(), '\n')));
    ForEachExpandedRun(text, style, [&result](std::string_view piece) { result.append(piece); });
    return result;
}

std::string CommaToDecimalPoint(std::string text) {
    std::replace(text.begin(), text.end(), ',', '.');
    return text;
}

}  // namespace quiddoc
