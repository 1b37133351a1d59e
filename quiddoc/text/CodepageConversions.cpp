// Conversions between UTF-8 and numbered code pages.
#include <algorithm>
#include <cstring>
#include <vector>

#include "quiddoc/text/Encodings.h"
#include "quiddoc/text/LineEndFolding.h"

namespace quiddoc {

namespace {

constexpr size_t kDecodeBatch = 256;  // code points decoded per platform call

// Decodes whole characters of a multi-byte page and writes them folded.
// Returns the bytes consumed; what is left is a character cut by the end.
size_t DecodeMultiByte(const char* bytes, size_t count, int32_t codePage, TkxDecodeState& state, char*& out) {
    char32_t batch[kDecodeBatch];
    size_t done = 0;
    while (done < count) {
        const TCodePageDecodeStep step =
            DecodeCodePageRun(codePage, bytes + done, count - done, batch, kDecodeBatch, state.Shift);
        if (step.Consumed == 0 && step.Produced == 0) break;
        for (size_t i = 0; i < step.Produced; ++i) EmitFoldedChar(batch[i], state.PendingCR, out);
        done += step.Consumed;
    }
    return done;
}

// Keeps the bytes of a cut character for the next chunk. A remainder longer
// than any character gives '?' for each leading byte that does not fit.
void KeepCutBytes(const char* bytes, size_t count, TkxDecodeState& state, char*& out) {
    while (count > kMaxCutBytes) {
        EmitFoldedChar(U'?', state.PendingCR, out);
        ++bytes;
        --count;
    }
    std::memcpy(state.CutBytes, bytes, count);
    state.CutCount = static_cast<uint8_t>(count);
}

// Completes the character cut by the previous chunk. Returns the bytes of
// the new chunk that it used.
size_t CompleteCutChar(const char* bytes, size_t count, int32_t codePage, TkxDecodeState& state, char*& out) {
    while (state.CutCount > 0) {
        char joined[2 * kMaxCutBytes];
        const size_t cut = state.CutCount;
        const size_t taken = std::min(count, sizeof(joined) - cut);
        std::memcpy(joined, state.CutBytes, cut);
        std::memcpy(joined + cut, bytes, taken);
        const size_t consumed = DecodeMultiByte(joined, cut + taken, codePage, state, out);
        if (consumed >= cut) {
            state.CutCount = 0;
            return consumed - cut;
        }
        if (taken == count) {  // the whole chunk did not complete it: wait for more
            state.CutCount = 0;
            KeepCutBytes(joined + consumed, cut + taken - consumed, state, out);
            return count;
        }
        // Longer than any character: give up its first byte.
        const size_t dropped = consumed > 0 ? consumed : 1;
        if (consumed == 0) EmitFoldedChar(U'?', state.PendingCR, out);
        std::memmove(state.CutBytes, state.CutBytes + dropped, cut - dropped);
        state.CutCount = static_cast<uint8_t>(cut - dropped);
    }
    return 0;
}

// Decodes the UTF-8 character at p for a code page: a code point, or
// kBrokenUtf8 for a malformed sequence. A surrogate pair written as two
// three-byte sequences is joined. Returns the bytes used.
size_t NextCharForCodepage(const char* p, const char* end, char32_t& c) {
    const int length = Utf8SequenceLength(p, end);
    if (length == 1) {
        const auto b = static_cast<unsigned char>(*p);
        c = b < 0x80 ? b : kBrokenUtf8;
        return 1;
    }
    DecodeUtf8Char(p, p + length, c);
    if (IsHighSurrogate(c) && end - (p + length) >= 3 && Utf8SequenceLength(p + length, end) == 3) {
        char32_t low;
        DecodeUtf8Char(p + length, p + length + 3, low);
        if (IsLowSurrogate(low)) {
            c = CombineSurrogates(c, low);
            return static_cast<size_t>(length) + 3;
        }
    }
    return static_cast<size_t>(length);
}

}  // namespace

size_t CodepageBytesToUtf8(const char* bytes, size_t count, int32_t codePage, TkxDecodeState& state, char* out) {
    const TCodePageTraits& traits = CodePageTraits(codePage);
    char* o = out;
    if (traits.Form == TCodePageForm::SingleByte) {
        for (size_t i = 0; i < count; ++i) {
            const auto b = static_cast<unsigned char>(bytes[i]);
            if (b < 0x80)
                EmitFoldedAscii(static_cast<char>(b), state.PendingCR, o);
            else
                EmitFoldedChar(traits.ByteTable[b], state.PendingCR, o);
        }
        return static_cast<size_t>(o - out);
    }
    const size_t used = CompleteCutChar(bytes, count, codePage, state, o);
    const size_t consumed = DecodeMultiByte(bytes + used, count - used, codePage, state, o);
    const size_t rest = count - used - consumed;
    if (rest > 0) KeepCutBytes(bytes + used + consumed, rest, state, o);
    return static_cast<size_t>(o - out);
}

size_t Utf8ToCodepageBytes(const char* bytes, size_t count, int32_t codePage, char* out, bool& defaultUsed) {
    defaultUsed = false;
    const TCodePageTraits& traits = CodePageTraits(codePage);
    const char* p = bytes;
    const char* end = bytes + count;
    char* o = out;
    char* const limit = out + CodepageRoomFor(count);
    if (traits.AsciiTransparent) {
        // ASCII is copied; each run of other characters goes to the page.
        char32_t run[kDecodeBatch];
        while (p < end) {
            const char* ascii = p;
            while (p < end && static_cast<unsigned char>(*p) < 0x80) ++p;
            std::memcpy(o, ascii, static_cast<size_t>(p - ascii));
            o += p - ascii;
            size_t n = 0;
            while (p < end && n < kDecodeBatch && static_cast<unsigned char>(*p) >= 0x80)
                p += NextCharForCodepage(p, end, run[n++]);
            o += EncodeCodePageChars(codePage, run, n, o, static_cast<size_t>(limit - o), defaultUsed);
        }
        return static_cast<size_t>(o - out);
    }
    // The page encodes ASCII its own way (or keeps shift state): every
    // character goes to the page in one call.
    std::vector<char32_t> chars;
    chars.reserve(count);
    while (p < end) {
        char32_t c;
        p += NextCharForCodepage(p, end, c);
        chars.push_back(c);
    }
    o += EncodeCodePageChars(codePage, chars.data(), chars.size(), o, static_cast<size_t>(limit - o), defaultUsed);
    return static_cast<size_t>(o - out);
}

std::string CodepageTextToUtf8(std::string_view text, int32_t codePage) {
    std::string result(Utf8RoomFor(text.size()), '\0');
    TkxDecodeState state;
    size_t n = CodepageBytesToUtf8(text.data(), text.size(), codePage, state, result.data());
    n += FinishDecoding(state, result.data() + n);
    result.resize(n);
    return result;
}

std::string Utf8TextToCodepage(std::string_view text, int32_t codePage) {
    std::string result(CodepageRoomFor(text.size()), '\0');
    bool defaultUsed = false;
    result.resize(Utf8ToCodepageBytes(text.data(), text.size(), codePage, result.data(), defaultUsed));
    return result;
}

}  // namespace quiddoc
