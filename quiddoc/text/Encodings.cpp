// UTF-16 conversions, line-end folding copy and the end of a decoded source.
#include "quiddoc/text/Encodings.h"

#include <cstring>

#include "quiddoc/text/LineEndFolding.h"

namespace quiddoc {

namespace {

// Writes one UTF-16 unit, pairing surrogates through the state.
inline void EmitUtf16Unit(char16_t unit, TkxDecodeState& state, char*& out) noexcept {
    // A high surrogate from the previous unit, or from the previous chunk, is waiting; it is
    // cleared first so that the pairing starts over whatever this unit is.
    if (state.HighSurrogate != 0) {
        const char32_t high = state.HighSurrogate;
        state.HighSurrogate = 0;
        if (IsLowSurrogate(unit)) {
            out += EncodeUtf8Char(CombineSurrogates(high, unit), out);
            return;
        }
        // The waiting high surrogate had no low half and becomes U+FFFD; this unit is then handled
        // on its own below and may itself be a new high surrogate.
        EmitFoldedChar(kReplacementChar, state.PendingCR, out);
    }
    if (IsHighSurrogate(unit)) {
        state.HighSurrogate = unit;
        // Cleared here because a completed pair is written by EncodeUtf8Char and not through
        // EmitFoldedChar, so an LF after a CR and a pair must not be dropped.
        state.PendingCR = false;
    } else if (IsLowSurrogate(unit)) {
        EmitFoldedChar(kReplacementChar, state.PendingCR, out);
    } else {
        EmitFoldedChar(unit, state.PendingCR, out);
    }
}

// bigEndian takes the first byte as the high one: bytes 0x00 0x41 give 0x0041 big-endian and
// 0x4100 little-endian.
inline char16_t UnitOf(unsigned char first, unsigned char second, bool bigEndian) noexcept {
    return bigEndian ? static_cast<char16_t>((first << 8) | second) : static_cast<char16_t>((second << 8) | first);
}

}  // namespace

size_t Utf16UnitsToUtf8(const char16_t* units, size_t count, TkxDecodeState& state, char* out) {
    char* o = out;
    for (size_t i = 0; i < count; ++i) EmitUtf16Unit(units[i], state, o);
    return static_cast<size_t>(o - out);
}

size_t Utf16BytesToUtf8(const char* bytes, size_t count, bool bigEndian, TkxDecodeState& state, char* out) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes);
    const auto* end = p + count;
    char* o = out;
    // The odd byte left by the previous chunk joins the first byte of this one to make a unit.
    if (state.CutCount == 1 && p < end) {
        EmitUtf16Unit(UnitOf(static_cast<unsigned char>(state.CutBytes[0]), *p++, bigEndian), state, o);
        state.CutCount = 0;
    }
    for (; end - p >= 2; p += 2) EmitUtf16Unit(UnitOf(p[0], p[1], bigEndian), state, o);
    // A trailing odd byte waits in the state; FinishDecoding writes it as '?' if no chunk follows.
    if (p < end) {
        state.CutBytes[0] = static_cast<char>(*p);
        state.CutCount = 1;
    }
    return static_cast<size_t>(o - out);
}

size_t Utf8ToUtf16Units(const char* bytes, size_t count, char16_t* out) {
    const char* p = bytes;
    const char* end = bytes + count;
    char16_t* o = out;
    while (p < end) {
        const auto lead = static_cast<unsigned char>(*p);
        if (lead < 0x80) {
            *o++ = lead;
            ++p;
            continue;
        }
        char32_t c;
        const size_t used = DecodeUtf8Char(p, end, c);
        if (used == 0) break;  // the input ends inside the sequence
        p += used;
        if (c == kBrokenUtf8) continue;
        // Example: U+1F600 minus 0x10000 is 0xF600; shifted by 10 it gives 0x3D and a high unit
        // 0xD83D; its low ten bits 0x200 give 0xDE00.
        if (c >= 0x10000) {
            *o++ = static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            *o++ = static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            *o++ = static_cast<char16_t>(c);
        }
    }
    return static_cast<size_t>(o - out);
}

size_t CopyFoldingLineEnds(const char* bytes, size_t count, TkxDecodeState& state, char* out) {
    const char* p = bytes;
    const char* end = bytes + count;
    char* o = out;
    if (p == end) return 0;
    // An LF right after a CR that ended the previous chunk is the second half of a CR LF already
    // written as LF.
    if (state.PendingCR && *p == '\n') ++p;
    state.PendingCR = false;
    while (p < end) {
        const auto* cr = static_cast<const char*>(std::memchr(p, '\r', static_cast<size_t>(end - p)));
        const char* runEnd = cr ? cr : end;
        const size_t run = static_cast<size_t>(runEnd - p);
        // The write position never passes the read position, because each CR LF shrinks to one
        // byte and a lone CR stays one byte.
        std::memmove(o, p, run);  // out may be the input itself
        o += run;
        if (!cr) break;
        *o++ = '\n';
        p = cr + 1;
        // A CR at the chunk end cannot yet tell whether an LF follows, so the flag makes the next
        // call drop that LF.
        if (p == end)
            state.PendingCR = true;
        else if (*p == '\n')
            ++p;
    }
    return static_cast<size_t>(o - out);
}

size_t FinishDecoding(TkxDecodeState& state, char* out) {
    char* o = out;
    // Writes at most four bytes: three for U+FFFD and one for '?'.
    if (state.HighSurrogate != 0) o += EncodeUtf8Char(kReplacementChar, o);
    if (state.CutCount != 0) *o++ = '?';
    state.PendingCR = false;
    state.HighSurrogate = 0;
    state.CutCount = 0;
    state.Shift.Reset();
    return static_cast<size_t>(o - out);
}

std::string WideTextToUtf8(std::u16string_view text) {
    std::string result(Utf8RoomFor(text.size()), '\0');
    TkxDecodeState state;
    size_t n = Utf16UnitsToUtf8(text.data(), text.size(), state, result.data());
    n += FinishDecoding(state, result.data() + n);
    result.resize(n);
    return result;
}

std::u16string Utf8TextToWide(std::string_view text) {
    // Never more units than input bytes: a four-byte sequence gives two units and every shorter
    // one gives one.
    std::u16string result(text.size(), u'\0');
    result.resize(Utf8ToUtf16Units(text.data(), text.size(), result.data()));
    return result;
}

}  // namespace quiddoc
