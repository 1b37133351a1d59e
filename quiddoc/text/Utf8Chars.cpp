/*
 * Measures, decodes and encodes single UTF-8 characters, never reading at or past end.
 * ContinuationsAt counts a run of continuation bytes up to a limit. Both Utf8SequenceLength and
 * the four-byte branch of DecodeUtf8Char use it to decide whether a sequence is complete.
 */
#include "quiddoc/text/Utf8Chars.h"

namespace quiddoc {

namespace {

inline unsigned char ByteAt(const char* p) { return static_cast<unsigned char>(*p); }
inline bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// Number of continuation bytes present from p on, up to `wanted`.
inline int ContinuationsAt(const char* p, const char* end, int wanted) {
    int n = 0;
    while (n < wanted && p + n < end && IsContinuation(ByteAt(p + n))) ++n;
    return n;
}

}  // namespace

int Utf8SequenceLength(const char* p, const char* end) noexcept {
    const unsigned char lead = ByteAt(p);
    int continuations = 0;
    // A continuation byte or a lead of 0xF8 to 0xFF matches no pattern here, so its length is 1.
    if ((lead & 0xE0) == 0xC0)
        continuations = 1;
    else if ((lead & 0xF0) == 0xE0)
        continuations = 2;
    else if ((lead & 0xF8) == 0xF0)
        continuations = 3;
    if (continuations == 0) return 1;
    // Example: "\xE2\x82" at the end of the input wants two continuations but finds one, so the
    // answer is 1.
    return ContinuationsAt(p + 1, end, continuations) == continuations ? continuations + 1 : 1;
}

size_t DecodeUtf8Char(const char* p, const char* end, char32_t& value) noexcept {
    const unsigned char lead = ByteAt(p);
    if (lead < 0x80) {
        value = lead;
        return 1;
    }
    if (lead >= 0xF0 && lead <= 0xF7) {
        // Four-byte form: taken whole, or dropped up to the first byte that
        // breaks it.
        const int present = ContinuationsAt(p + 1, end, 3);
        // Every byte so far is a valid continuation and the input simply ends, so 0 tells the
        // caller the sequence is incomplete rather than broken.
        if (present < 3 && p + 1 + present == end) return 0;
        if (present < 3) {
            value = kBrokenUtf8;
            // The count covers the lead, the good continuations and the offending byte. For F0 9F
            // 41 that is 3, so the 'A' is consumed as well.
            return static_cast<size_t>(present) + 2;
        }
        const char32_t c = (static_cast<char32_t>(lead & 0x07) << 18) | (static_cast<char32_t>(ByteAt(p + 1) & 0x3F) << 12) |
                           (static_cast<char32_t>(ByteAt(p + 2) & 0x3F) << 6) | (ByteAt(p + 3) & 0x3F);
        // Overlong forms below U+10000 and values past U+10FFFF are broken, yet still consume all
        // four bytes.
        value = (c >= 0x10000 && c <= 0x10FFFF) ? c : kBrokenUtf8;
        return 4;
    }
    // Two- and three-byte forms; any other lead byte is read as one of them.
    char32_t v = lead & 0x3F;
    const char* q = p + 1;
    // Bit 0x20 of the masked lead marks a three-byte lead (1110xxxx). Two-byte leads (110xxxxx)
    // leave only bits 0x1F after the mask.
    if (v & 0x20) {
        if (q == end) return 0;
        const unsigned char c1 = ByteAt(q++);
        if (!IsContinuation(c1)) {
            value = kBrokenUtf8;
            return static_cast<size_t>(q - p);
        }
        v = (v << 6) | (c1 & 0x3F);
    }
    if (q == end) return 0;
    const unsigned char c2 = ByteAt(q++);
    if (!IsContinuation(c2)) {
        value = kBrokenUtf8;
        return static_cast<size_t>(q - p);
    }
    // The mask drops the lead's 0x20 bit, which the shifts carry up to bit 17. Example: E2 82 AC
    // gives 0x22, then 0x882, then 0x220AC, and the mask leaves 0x20AC.
    value = ((v << 6) | (c2 & 0x3F)) & 0xFFFF;
    return static_cast<size_t>(q - p);
}

size_t EncodeUtf8Char(char32_t value, char* out) noexcept {
    // This also catches kBrokenUtf8, which is therefore written as U+FFFD.
    if (value > 0x10FFFF) value = kReplacementChar;
    if (value < 0x80) {
        out[0] = static_cast<char>(value);
        return 1;
    }
    if (value < 0x800) {
        out[0] = static_cast<char>(0xC0 | (value >> 6));
        out[1] = static_cast<char>(0x80 | (value & 0x3F));
        return 2;
    }
    if (value < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (value >> 12));
        out[1] = static_cast<char>(0x80 | ((value >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (value & 0x3F));
        return 3;
    }
    // The value is at most 0x10FFFF here, so the lead byte falls between F0 and F4.
    out[0] = static_cast<char>(0xF0 | ((value >> 18) & 0x07));
    out[1] = static_cast<char>(0x80 | ((value >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((value >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (value & 0x3F));
    return 4;
}

}  // namespace quiddoc
