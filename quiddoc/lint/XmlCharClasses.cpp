/*
 * Classifies code points by the XML character, name, blank and public-identifier rules, and
 * decodes UTF-8 strictly. DecodeXmlChar and IsValidUtf8 both go through one decoder, which passes
 * surrogates through. IsValidUtf8 rejects surrogates itself, while DecodeXmlChar leaves them to
 * its caller.
 */
#include "quiddoc/lint/XmlCharClasses.h"

#include <cstdio>
#include <string>

namespace quiddoc {

namespace {

bool InRange(char32_t c, char32_t low, char32_t high) { return c >= low && c <= high; }

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// A strict UTF-8 sequence at pos, surrogates allowed through (checked by the
// caller); an invalid one answers Valid false and Length 1.
TkxDecodedChar DecodeUtf8(std::string_view text, size_t pos) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[pos + i]); };
    const unsigned char lead = byte(0);
    // ASCII decodes to itself at once. A failure keeps the lead byte as Code with Length 1, so
    // callers step over a single bad byte.
    TkxDecodedChar result{lead, 1, lead < 0x80};
    if (result.Valid) return result;
    size_t length = 0;
    char32_t code = 0;
    char32_t minimum = 0;
    // Leads C0, C1 and F5 to FF are never valid. minimum rejects the overlong forms still admitted
    // by the lead, e.g. E0 80 80 decodes to 0, which is below 0x800.
    if (lead >= 0xC2 && lead <= 0xDF) { length = 2; code = lead & 0x1F; minimum = 0x80; }
    else if (lead >= 0xE0 && lead <= 0xEF) { length = 3; code = lead & 0x0F; minimum = 0x800; }
    else if (lead >= 0xF0 && lead <= 0xF4) { length = 4; code = lead & 0x07; minimum = 0x10000; }
    else return result;
    // A sequence cut off by the end of the text is invalid.
    if (pos + length > text.size()) return result;
    for (size_t i = 1; i < length; ++i) {
        if (!IsContinuation(byte(i))) return result;
        code = (code << 6) | (byte(i) & 0x3F);
    }
    if (code < minimum || code > 0x10FFFF) return result;
    return {code, length, true};
}

bool IsSurrogate(char32_t c) { return InRange(c, 0xD800, 0xDFFF); }

}  // namespace

bool IsXmlChar(char32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || InRange(c, 0x20, 0xD7FF) || InRange(c, 0xE000, 0xFFFD) ||
           InRange(c, 0x10000, 0x10FFFF);
}

bool IsXml11Char(char32_t c) {
    return InRange(c, 0x1, 0xD7FF) || InRange(c, 0xE000, 0xFFFD) || InRange(c, 0x10000, 0x10FFFF);
}

// The C0 controls other than tab, LF and CR, plus 0x7F to 0x9F except 0x85.
bool IsXml11RestrictedChar(char32_t c) {
    return InRange(c, 0x1, 0x8) || InRange(c, 0xB, 0xC) || InRange(c, 0xE, 0x1F) || InRange(c, 0x7F, 0x84) ||
           InRange(c, 0x86, 0x9F);
}

bool IsXmlBlank(char32_t c) { return c == 0x20 || c == 0x9 || c == 0xA || c == 0xD; }

bool IsNameStartChar(char32_t c) {
    return c == ':' || c == '_' || InRange(c, 'A', 'Z') || InRange(c, 'a', 'z') || InRange(c, 0xC0, 0xD6) ||
           InRange(c, 0xD8, 0xF6) || InRange(c, 0xF8, 0x2FF) || InRange(c, 0x370, 0x37D) ||
           InRange(c, 0x37F, 0x1FFF) || InRange(c, 0x200C, 0x200D) || InRange(c, 0x2070, 0x218F) ||
           InRange(c, 0x2C00, 0x2FEF) || InRange(c, 0x3001, 0xD7FF) || InRange(c, 0xF900, 0xFDCF) ||
           InRange(c, 0xFDF0, 0xFFFD) || InRange(c, 0x10000, 0xEFFFF);
}

bool IsNameChar(char32_t c) {
    return IsNameStartChar(c) || c == '-' || c == '.' || InRange(c, '0', '9') || c == 0xB7 ||
           InRange(c, 0x300, 0x36F) || InRange(c, 0x203F, 0x2040);
}

bool IsPubidChar(char32_t c) {
    if (c == 0x20 || c == 0xD || c == 0xA) return true;
    if (InRange(c, 'a', 'z') || InRange(c, 'A', 'Z') || InRange(c, '0', '9')) return true;
    // The punctuation list is searched only for ASCII, so no code point at or above 0x80 passes.
    return c < 0x80 && std::string_view("-'()+,./:=?;!*#@$_%").find(static_cast<char>(c)) != std::string_view::npos;
}

TkxDecodedChar DecodeXmlChar(std::string_view text, size_t pos) { return DecodeUtf8(text, pos); }

bool IsValidUtf8(std::string_view text) {
    for (size_t at = 0; at < text.size();) {
        if (static_cast<unsigned char>(text[at]) < 0x80) {
            ++at;
            continue;
        }
        const TkxDecodedChar c = DecodeUtf8(text, at);
        if (!c.Valid || IsSurrogate(c.Code)) return false;
        at += c.Length;
    }
    return true;
}

std::string CodePointName(char32_t c) {
    char text[16];
    // At least four upper-case hex digits, e.g. 0x41 gives "U+0041" and 0x1F600 gives "U+1F600";
    // 16 bytes hold any 32-bit value.
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(c));
    return text;
}

}  // namespace quiddoc
