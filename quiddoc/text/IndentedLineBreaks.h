// The expanded form of the commonest whitespace text, a line end followed by
// indentation ("\n" and up to kMaxIndent spaces), handed out from static
// storage, so reading it needs neither a copy nor a scratch string.
#pragma once

#include <cstddef>
#include <string_view>

#include "quiddoc/text/LineBreakStyle.h"

namespace quiddoc {

inline constexpr size_t kMaxIndent = 64;

namespace indented_line_breaks_detail {

inline constexpr char kCrLf[] =
    "\r\n                                                                ";
inline constexpr char kCr[] =
    "\r                                                                ";
static_assert(sizeof kCrLf == 2 + kMaxIndent + 1 && sizeof kCr == 1 + kMaxIndent + 1);

}  // namespace indented_line_breaks_detail

// text with its LF expanded to the line break of style, when text is one LF
// followed by at most kMaxIndent spaces; an empty view (data() == nullptr)
// for any other text.
inline std::string_view ExpandedIndentedLineBreak(std::string_view text, TkxLineBreakStyle style) {
    if (text.empty() || text[0] != '\n' || text.size() > 1 + kMaxIndent) return {};
    for (size_t i = 1; i < text.size(); ++i)
        if (text[i] != ' ') return {};
    const size_t indent = text.size() - 1;
    using namespace indented_line_breaks_detail;
    switch (style) {
        case lbLF:
            return text;
        case lbCR:
            return std::string_view(kCr, 1 + indent);
        case lbCRLF:
            break;
    }
    return std::string_view(kCrLf, 2 + indent);
}

}  // namespace quiddoc
