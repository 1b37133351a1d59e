// The character classes of XML 1.0 (fifth edition) and the decoding of the
// reader's converted text into code points.
#pragma once

#include <cstddef>
#include <string_view>

namespace quiddoc {

bool IsXmlChar(char32_t c);
// XML 1.1: Char takes every control but NUL; the restricted ones (C0 but
// TAB, LF, CR; DEL and C1 but NEL) only through character references.
bool IsXml11Char(char32_t c);
bool IsXml11RestrictedChar(char32_t c);
bool IsXmlBlank(char32_t c);  // TAB, LF, CR, space
bool IsNameStartChar(char32_t c);
bool IsNameChar(char32_t c);
bool IsPubidChar(char32_t c);

struct TkxDecodedChar {
    char32_t Code = 0;
    size_t Length = 1;   // bytes taken; 1 for a byte that starts no valid sequence
    bool Valid = false;  // false: not UTF-8 (Code holds the offending byte)
};

// Decodes the character at pos (pos < text.size()); a surrogate written as a
// three-byte sequence is decoded as itself and is no Char.
TkxDecodedChar DecodeXmlChar(std::string_view text, size_t pos);

// Every byte belongs to a valid UTF-8 sequence (surrogates excluded).
bool IsValidUtf8(std::string_view text);

// "U+0001" and the like.
std::string CodePointName(char32_t c);

}  // namespace quiddoc
