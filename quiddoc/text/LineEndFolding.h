// Line-end folding of conversions into UTF-8: CR becomes LF, and an LF right
// after a CR is dropped, so CR LF and a lone CR both become LF.
#pragma once

#include "quiddoc/text/Utf8Chars.h"

namespace quiddoc {

// Writes an ASCII character after folding.
inline void EmitFoldedAscii(char c, bool& pendingCR, char*& out) noexcept {
    if (c == '\r') {
        *out++ = '\n';
        pendingCR = true;
    } else if (c == '\n' && pendingCR) {
        pendingCR = false;
    } else {
        *out++ = c;
        pendingCR = false;
    }
}

// Writes any character as UTF-8 after folding.
inline void EmitFoldedChar(char32_t c, bool& pendingCR, char*& out) noexcept {
    if (c < 0x80) {
        EmitFoldedAscii(static_cast<char>(c), pendingCR, out);
    } else {
        out += EncodeUtf8Char(c, out);
        pendingCR = false;
    }
}

}  // namespace quiddoc
