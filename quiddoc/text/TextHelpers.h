// Small helpers on UTF-8 text: blank trimming and splitting, line-end
// expansion, decimal comma. Includes the markup escapes.
#pragma once

#include <string>
#include <string_view>

#include "quiddoc/text/LineBreakStyle.h"
#include "quiddoc/text/MarkupEscapes.h"

namespace quiddoc {

// A blank is any byte from 0x00 to 0x20.
inline constexpr bool IsBlank(char c) noexcept { return static_cast<unsigned char>(c) <= 0x20; }

// The text without leading and trailing blanks.
std::string TrimBlanks(std::string text);
// The same; trimmed tells whether anything was removed.
std::string TrimBlanksWithFlag(std::string text, bool& trimmed);

struct TkxBlankSplit {
    std::string Leading;   // blanks before the core
    std::string Core;      // first to last non-blank byte
    std::string Trailing;  // blanks after the core
};
// Leading + Core + Trailing == text; a text of blanks only (or empty) is all
// Leading.
TkxBlankSplit SplitBlanks(std::string_view text);

// LF to the line-break style: lbCRLF gives CR LF, lbCR gives CR, lbLF keeps LF.
std::string ExpandLineEnds(std::string text, TkxLineBreakStyle style);

// Every ',' becomes '.'.
std::string CommaToDecimalPoint(std::string text);

}  // namespace quiddoc
