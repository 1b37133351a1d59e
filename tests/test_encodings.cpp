/*
 * Tests the text encoding layer: the encoding name and signature tables, code page lookup by name,
 * folding of CR LF and lone CR into LF, UTF-16 and UTF-8 conversion with surrogate handling, and
 * code page conversion in both directions. The chunked decoders share one TkxDecodeState across
 * calls, and FinishDecoding must run last to flush whatever that state still holds.
 * ConvertInChunks drives the three byte decoders through that same call order with arbitrary cut
 * points, so a test can check that every split gives the same text as one piece. Hex and ToHex
 * keep byte expectations readable as spaced hex pairs.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/CodePage.h"
#include "platform/TextCompare.h"
#include "quiddoc/text/Encodings.h"

using namespace quiddoc;

namespace {

// "C3 A9" -> the two bytes.
std::string Hex(const char* text) {
    // Reads two hex digits per byte and skips spaces, so "C3 A9" gives the bytes 0xC3 and 0xA9;
    // each byte needs exactly two digits.
    std::string bytes;
    for (const char* p = text; *p;) {
        if (*p == ' ') {
            ++p;
            continue;
        }
        bytes.push_back(static_cast<char>(std::stoi(std::string(p, 2), nullptr, 16)));
        p += 2;
    }
    return bytes;
}

std::string ToHex(const std::string& bytes) {
    std::string text;
    char buffer[4];
    for (unsigned char b : bytes) {
        // The buffer holds a space, two digits and the terminator; the space is left out before
        // the first byte, so output matches the "C3 A9" style of the expectations.
        std::snprintf(buffer, sizeof(buffer), text.empty() ? "%02X" : " %02X", b);
        text += buffer;
    }
    return text;
}

// Converts `bytes` in chunks cut at the given positions, with one state.
enum class TSource { Utf8, Codepage, Utf16LE };
// Cuts must be ascending and no larger than the source size; a repeated cut gives an empty chunk,
// which must leave the state unchanged.
std::string ConvertInChunks(TSource source, const std::string& bytes, std::vector<size_t> cuts, int32_t codePage = 0) {
    TkxDecodeState state;
    std::string out;
    // The source size is added as the final cut so the last chunk always reaches the end, even
    // when no cuts are given.
    cuts.push_back(bytes.size());
    size_t from = 0;
    for (size_t cut : cuts) {
        // Utf8RoomFor sizes each chunk's output from its own input length; only the n bytes
        // written are kept.
        std::string chunk(Utf8RoomFor(cut - from), '\0');
        size_t n = 0;
        switch (source) {
            case TSource::Utf8: n = CopyFoldingLineEnds(bytes.data() + from, cut - from, state, chunk.data()); break;
            case TSource::Codepage:
                n = CodepageBytesToUtf8(bytes.data() + from, cut - from, codePage, state, chunk.data());
                break;
            case TSource::Utf16LE:
                n = Utf16BytesToUtf8(bytes.data() + from, cut - from, false, state, chunk.data());
                break;
        }
        out.append(chunk, 0, n);
        from = cut;
    }
    // FinishDecoding flushes what the state still holds after the last chunk; for example, a lone
    // odd UTF-16 byte comes out here as '?'.
    char tail[kUtf8DecodeSlack];
    out.append(tail, FinishDecoding(state, tail));
    return out;
}

}  // namespace

TEST(EncodingTables, NamesAndSignatureMatching) {
    EXPECT_STREQ(EncodingName(teUtf16BE), "unicodeFFFE");
    EXPECT_STREQ(EncodingName(teEbcdic), "ebcdic");
    // An encoding value outside the known ones gives an empty name rather than failing.
    EXPECT_STREQ(EncodingName(static_cast<TkxTextEncoding>(200)), "");

    struct Case { const char* bytes; int row; };
    const Case cases[] = {
        {"3C 3F 78 6D", 0},  {"EF BB BF 3C", 1},  {"FF FE 00 00", 3},  {"FE FF 00 00", 5},
        {"FE FF 00 3C", 6},  {"FF FE 3C 00", 7},  {"3C 00 3F 00", 13}, {"4C 6F A7 94", 14},
        {"3C 61 3E 20", -1}, {"FF", -1},
    };
    // FindEncodingSignature returns the matching table row, or -1 when no row matches, including a
    // one-byte source.
    for (const Case& c : cases) {
        const std::string bytes = Hex(c.bytes);
        EXPECT_EQ(FindEncodingSignature(bytes.data(), bytes.size()), c.row) << c.bytes;
    }
    EXPECT_TRUE(EncodingSignatures[kUtf16LESignatureRow].HasBom);
    EXPECT_EQ(EncodingSignatures[kUtf16BESignatureRow].Encoding, teUtf16BE);
}

TEST(EncodingTables, EncodingByNameAndCodepageByName) {
    struct Case { const char* name; TkxTextEncoding encoding; int32_t codePage; };
    // Unknown or empty names fall back to teUtf8 and to the default passed to CodepageByName;
    // matching ignores letter case but not spaces, so the trailing space in the last row finds
    // nothing. Pages without an encoding of their own map to teAnsi.
    const Case cases[] = {
        {"UTF-8", teUtf8, 65001},          {"Utf-16", teUtf16LE, 1200},     {"unicodeFFFE", teUtf16BE, 1201},
        {"ISO-8859-1", teAnsi, 28591},     {"", teUtf8, 65001},             {"no-such-name", teUtf8, 65001},
        {"utf-32", teAnsi, 12000},         {"utf-32BE", teAnsi, 12001},     {"euc-jp", teAnsi, 20932},
        {"EUC-JP", teAnsi, 20932},         {"iso-2022-jp", teAnsi, 50220},  {"BCON V4", teAnsi, 709},
        {"SHIFT_JIS", teAnsi, 932},        {"iso-8859-1 ", teUtf8, 65001},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EncodingByName(c.name), c.encoding) << c.name;
        EXPECT_EQ(CodepageByName(c.name, 65001), c.codePage) << c.name;
    }
    // The default argument is returned as given, here 0.
    EXPECT_EQ(CodepageByName("unknown", 0), 0);

    // Every name finds the first row that carries it, in any letter case.
    for (const TCodepageInfo& row : CodepageTable) {
        // Looking up the upper-cased name checks case-insensitive matching; when several rows
        // share a name, the first row's code page is expected.
        std::string upper = row.Name;
        for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        int32_t first = -1;
        for (const TCodepageInfo& other : CodepageTable)
            if (SameTextNoCase(other.Name, row.Name)) {
                first = other.Codepage;
                break;
            }
        EXPECT_EQ(CodepageByName(upper, -1), first) << row.Name;
    }
}

TEST(LineEndFolding, CrLfAndLoneCrBecomeLfInEveryConversion) {
    // Holds a CR LF pair, a lone CR and a lone LF, so one source checks all three cases.
    const std::string bytes = Hex("41 0D 0A 42 0D 43 0A");
    EXPECT_EQ(ConvertInChunks(TSource::Utf8, bytes, {}), "A\nB\nC\n");
    EXPECT_EQ(ConvertInChunks(TSource::Codepage, bytes, {}, 1252), "A\nB\nC\n");
    EXPECT_EQ(ConvertInChunks(TSource::Codepage, bytes, {}, 932), "A\nB\nC\n");
    EXPECT_EQ(WideTextToUtf8(u"A\r\nB\rC\n"), "A\nB\nC\n");

    // CR, a character at or above 0x80, LF: the LF stays.
    EXPECT_EQ(ToHex(WideTextToUtf8(u"\r\u00E9\n")), "0A C3 A9 0A");
    EXPECT_EQ(ToHex(CodepageTextToUtf8(Hex("0D E9 0A"), 1252)), "0A C3 A9 0A");
}

TEST(LineEndFolding, CrLfSplitAcrossChunksGivesOneLf) {
    const std::string bytes = Hex("41 0D 0A 42");
    // Cutting at 2 ends the first chunk on the CR; PendingCR in the shared state makes the next
    // chunk drop the LF that opens it.
    EXPECT_EQ(ConvertInChunks(TSource::Utf8, bytes, {2}), "A\nB");
    EXPECT_EQ(ConvertInChunks(TSource::Codepage, bytes, {2}, 1252), "A\nB");
    EXPECT_EQ(ConvertInChunks(TSource::Codepage, bytes, {2}, 936), "A\nB");
    // A cut at byte 4 falls between the CR unit and the LF unit.
    EXPECT_EQ(ConvertInChunks(TSource::Utf16LE, Hex("41 00 0D 00 0A 00 42 00"), {4}), "A\nB");
    // An empty chunk between them keeps the pending CR.
    EXPECT_EQ(ConvertInChunks(TSource::Utf8, bytes, {2, 2}), "A\nB");
}

TEST(LineEndFolding, CopyWorksInPlace) {
    std::string text = "a\r\n\r\nb\r";
    TkxDecodeState state;
    // Folding never lengthens the text, since CR LF shrinks to LF and a lone CR becomes one LF, so
    // the output may overwrite the input buffer.
    text.resize(CopyFoldingLineEnds(text.data(), text.size(), state, text.data()));
    EXPECT_EQ(text, "a\n\nb\n");
    // The trailing CR has already been written as LF; PendingCR stays set so an LF arriving in a
    // later chunk would be dropped.
    EXPECT_TRUE(state.PendingCR);
}

TEST(Utf16, UnitsToUtf8) {
    struct Case { std::u16string units; const char* utf8; };
    // Each unpaired surrogate becomes the three bytes EF BF BD; with two high surrogates in a row,
    // the first is replaced and the second pairs with the low one.
    const Case cases[] = {
        {u"\u00E9", "C3 A9"},
        {u"\u20AC", "E2 82 AC"},
        {u"\xD83D\xDE00", "F0 9F 98 80"},   // pair -> one four-byte sequence
        {u"\xD83D" u"A", "EF BF BD 41"},     // lone high surrogate
        {u"\xDE00", "EF BF BD"},             // lone low surrogate
        {u"\xD83D\xD83D\xDE00", "EF BF BD F0 9F 98 80"},
        {u"x\xD83D", "78 EF BF BD"},         // high surrogate at the end
    };
    for (const Case& c : cases) EXPECT_EQ(ToHex(WideTextToUtf8(c.units)), c.utf8);
}

TEST(Utf16, PairAndOddByteSplitAcrossChunks) {
    std::u16string units = u"a\xD83D\xDE00z";
    TkxDecodeState state;
    char out[64];
    // The first call ends after the high surrogate, which waits in HighSurrogate until the next
    // call supplies its low half.
    size_t n = Utf16UnitsToUtf8(units.data(), 2, state, out);
    EXPECT_EQ(state.HighSurrogate, 0xD83D);
    n += Utf16UnitsToUtf8(units.data() + 2, 2, state, out + n);
    EXPECT_EQ(ToHex(std::string(out, n)), "61 F0 9F 98 80 7A");

    // Bytes: every cut gives the same text, in both byte orders.
    const std::string le = Hex("61 00 3D D8 00 DE 7A 00");
    // Every cut, including ones inside a code unit, must give the same text.
    for (size_t cut = 0; cut <= le.size(); ++cut)
        EXPECT_EQ(ToHex(ConvertInChunks(TSource::Utf16LE, le, {cut})), "61 F0 9F 98 80 7A") << cut;
    const std::string be = Hex("00 61 D8 3D DE 00");
    TkxDecodeState beState;
    // Three-byte chunks split the high surrogate's own bytes, so the state must also carry half a
    // unit in the big-endian order.
    n = Utf16BytesToUtf8(be.data(), 3, true, beState, out);
    n += Utf16BytesToUtf8(be.data() + 3, 3, true, beState, out + n);
    EXPECT_EQ(ToHex(std::string(out, n)), "61 F0 9F 98 80");
    // An odd byte left at the end gives '?'.
    EXPECT_EQ(ConvertInChunks(TSource::Utf16LE, Hex("61 00 62"), {}), "a?");
}

TEST(Utf8, ToUtf16Units) {
    struct Case { const char* utf8; std::u16string units; };
    // Encoded surrogate halves are combined into the same pair as the four-byte form; a broken
    // sequence is dropped along with the byte that ended it, and a truncated sequence at the end
    // yields nothing.
    const Case cases[] = {
        {"C3 A9", u"\u00E9"},
        {"E2 82 AC", u"\u20AC"},
        {"F0 9F 98 80", u"\xD83D\xDE00"},           // four-byte -> pair
        {"ED A0 BD ED B8 80", u"\xD83D\xDE00"},     // encoded halves -> same units
        {"C3 28 41", u"A"},                         // the broken sequence takes the 28
        {"F0 9F 98 41 42", u"B"},                   // broken four-byte sequence
        {"80 80 41", std::u16string(u"\0A", 2)},                // continuation taken as a lead
        {"41 E2 82", u"A"},                         // cut at the end: nothing, no overread
        {"F4 90 80 80 41", u"A"},                   // above U+10FFFF: dropped
    };
    for (const Case& c : cases) EXPECT_EQ(Utf8TextToWide(Hex(c.utf8)), c.units) << c.utf8;
    // Valid text round-trips through UTF-16 unchanged.
    EXPECT_EQ(WideTextToUtf8(Utf8TextToWide("a\xF0\x9F\x98\x80\xE2\x82\xAC")), "a\xF0\x9F\x98\x80\xE2\x82\xAC");
}

TEST(Utf8, SequenceLength) {
    struct Case { const char* bytes; int length; };
    // A full length is given only when every continuation byte is present and valid; otherwise 1,
    // so callers advance one byte past a broken or truncated sequence.
    const Case cases[] = {
        {"F0 9F 98 80", 4}, {"E2 82 41", 1}, {"E2 82 AC", 3}, {"C3 A9", 2}, {"C3", 1},
        {"41", 1},          {"80 80", 1},    {"F8 88 80 80", 1}, {"F0 9F 98", 1},
    };
    for (const Case& c : cases) {
        const std::string bytes = Hex(c.bytes);
        EXPECT_EQ(Utf8SequenceLength(bytes.data(), bytes.data() + bytes.size()), c.length) << c.bytes;
    }
}

TEST(Codepage, Utf8ToCodepage1252) {
    struct Case { const char* utf8; const char* bytes; bool defaultUsed; };
    const Case cases[] = {
        {"C3 A9", "E9", false},
        {"E2 82 AC", "80", false},
        {"E4 B8 80", "3F", true},                  // U+4E00 is not in 1252
        {"E4 B8 80 C3 A9 41", "3F E9 41", true},   // an earlier substitution still counts
        {"F0 9F 98 80", "3F", true},               // one '?' per character
        {"C3 28", "3F 28", true},                  // malformed sequence
        {"0D 0A", "0D 0A", false},                 // no line-end handling
    };
    for (const Case& c : cases) {
        const std::string in = Hex(c.utf8);
        std::string out(CodepageRoomFor(in.size()), '\0');
        // Starting from the opposite of the expected flag shows the function sets it both ways,
        // including back to false.
        bool defaultUsed = !c.defaultUsed;
        // Unmappable characters and malformed sequences each become one '?', and CR LF passes
        // through unchanged in this direction.
        out.resize(Utf8ToCodepageBytes(in.data(), in.size(), 1252, out.data(), defaultUsed));
        EXPECT_EQ(ToHex(out), c.bytes) << c.utf8;
        EXPECT_EQ(defaultUsed, c.defaultUsed) << c.utf8;
    }
}

TEST(Codepage, RoundTripsThroughIconv) {
    struct Case { int32_t codePage; const char* utf8; const char* bytes; };
    const Case cases[] = {
        {1252, "caf\xC3\xA9 \xE2\x82\xAC", "63 61 66 E9 20 80"},
        {28591, "\xC3\xA9\xC3\xBF<", "E9 FF 3C"},
        {20866, "\xD0\x9F\xD1\x80\xD0\xB8", "F0 D2 C9"},                       // Cyrillic in KOI8-R
        {932, "a\xE6\x97\xA5\xE6\x9C\xAC\xEF\xBD\xB1", "61 93 FA 96 7B B1"},     // 日本 and half-width ｱ
        {54936, "\xF0\x9F\x98\x80", "94 39 FC 36"},                             // four-byte GB18030
    };
    for (const Case& c : cases) {
        // Each case must convert both ways between UTF-8 and the code page's bytes.
        EXPECT_EQ(ToHex(Utf8TextToCodepage(c.utf8, c.codePage)), c.bytes) << c.codePage;
        EXPECT_EQ(CodepageTextToUtf8(Hex(c.bytes), c.codePage), c.utf8) << c.codePage;
    }
}

TEST(Codepage, MultiByteCharactersSplitAcrossChunks) {
    // Every cut position gives the same text as converting in one piece.
    struct Case { int32_t codePage; const char* bytes; const char* utf8; };
    const Case cases[] = {
        {932, "93 FA 0D 0A 96 7B", "\xE6\x97\xA5\n\xE6\x9C\xAC"},
        {949, "C7 D1 B1 DB", "\xED\x95\x9C\xEA\xB8\x80"},
        {950, "A4 A4 A4 E5", "\xE4\xB8\xAD\xE6\x96\x87"},
        {20932, "C6 FC 8E B1", "\xE6\x97\xA5\xEF\xBD\xB1"},
        {54936, "41 94 39 FC 36 42", "A\xF0\x9F\x98\x80" "B"},
        // Shift state of ISO-2022-JP crosses the cut: ESC $ B 日 ESC ( B x
        {50220, "1B 24 42 46 7C 1B 28 42 78", "\xE6\x97\xA5x"},
        {1200, "3D D8 00 DE 41 00", "\xF0\x9F\x98\x80" "A"},
    };
    // The state must carry half-read multi-byte characters and the ISO-2022-JP shift state from
    // one chunk to the next.
    for (const Case& c : cases) {
        const std::string bytes = Hex(c.bytes);
        for (size_t cut = 0; cut <= bytes.size(); ++cut)
            EXPECT_EQ(ConvertInChunks(TSource::Codepage, bytes, {cut}, c.codePage), c.utf8)
                << "code page " << c.codePage << " cut at " << cut;
        // Byte by byte as well.
        std::vector<size_t> everyByte;
        // Cuts at every byte position give one-byte chunks.
        for (size_t i = 1; i < bytes.size(); ++i) everyByte.push_back(i);
        EXPECT_EQ(ConvertInChunks(TSource::Codepage, bytes, everyByte, c.codePage), c.utf8) << c.codePage;
    }
}

TEST(Codepage, UndecodableBytesGiveQuestionMark) {
    // 0x80 is no character in 932; a lead byte at the end of the source is cut.
    EXPECT_EQ(CodepageTextToUtf8(Hex("41 80 42 93"), 932), "A?B?");
    // A lead byte followed by a byte that cannot trail it.
    EXPECT_EQ(CodepageTextToUtf8(Hex("81 0A 41"), 932), "?\nA");
    // 0x81 is unassigned in 1252.
    EXPECT_EQ(CodepageTextToUtf8(Hex("81 E9"), 1252), "?\xC3\xA9");
}

TEST(Codepage, UnknownCodePageKeepsAsciiOnly) {
    // The page has a name-table entry but no converter, so only ASCII survives: bytes at or above
    // 0x80 become '?' while CR LF still folds to LF.
    const int32_t unknown = 29001;  // in the name table, but no converter
    EXPECT_EQ(CodePageIconvName(unknown), nullptr);
    EXPECT_EQ(CodepageTextToUtf8(Hex("41 0D 0A E9 FF"), unknown), "A\n??");
    const std::string in = "a\xC3\xA9";
    std::string out(CodepageRoomFor(in.size()), '\0');
    bool defaultUsed = false;
    // The reverse direction keeps ASCII, turns each other character into '?' and sets defaultUsed.
    out.resize(Utf8ToCodepageBytes(in.data(), in.size(), unknown, out.data(), defaultUsed));
    EXPECT_EQ(out, "a?");
    EXPECT_TRUE(defaultUsed);
}

TEST(Codepage, ZeroMeansTheDefaultAnsiCodePage) {
    EXPECT_EQ(DefaultAnsiCodePage(), 1252);
    // Code page 0 means the default ANSI code page, which starts as 1252.
    EXPECT_EQ(CodepageTextToUtf8("\x80", 0), "\xE2\x82\xAC");
    SetDefaultAnsiCodePage(28595);  // ISO-8859-5
    EXPECT_EQ(CodepageTextToUtf8("\xBF", 0), "\xD0\x9F");
    EXPECT_EQ(Utf8TextToCodepage("\xD0\x9F", 0), "\xBF");
    // Setting 0 restores 1252; this reset keeps the global default from leaking into later tests.
    SetDefaultAnsiCodePage(0);
    EXPECT_EQ(DefaultAnsiCodePage(), 1252);
}

TEST(Codepage, PagesThatEncodeAsciiTheirOwnWay) {
    // UTF-16 as a code page converts every character, ASCII included.
    EXPECT_EQ(ToHex(Utf8TextToCodepage("A\xE2\x82\xAC", 1200)), "41 00 AC 20");
    // ISO-2022-JP output returns to ASCII at the end and reads back.
    const std::string jis = Utf8TextToCodepage("x\xE6\x97\xA5y\xE6\x9C\xAC", 50220);
    // The last three bytes of the output are the return-to-ASCII sequence, ESC ( B.
    EXPECT_EQ(ToHex(jis.substr(jis.size() - 3)), "1B 28 42");
    EXPECT_EQ(CodepageTextToUtf8(jis, 50220), "x\xE6\x97\xA5y\xE6\x9C\xAC");
}

TEST(Codepage, TraitsOfCommonPages) {
    struct Case { int32_t codePage; TCodePageForm form; bool stateful; };
    const Case cases[] = {
        {1252, TCodePageForm::SingleByte, false}, {20866, TCodePageForm::SingleByte, false},
        {37, TCodePageForm::SingleByte, false},   {932, TCodePageForm::MultiByte, false},
        {54936, TCodePageForm::MultiByte, false}, {50220, TCodePageForm::MultiByte, true},
        {65000, TCodePageForm::MultiByte, true},
    };
    for (const Case& c : cases) {
        // Each listed page must be supported, with the expected byte form and whether decoding
        // carries shift state between calls.
        const TCodePageTraits& traits = CodePageTraits(c.codePage);
        EXPECT_TRUE(traits.Supported) << c.codePage;
        EXPECT_EQ(traits.Form, c.form) << c.codePage;
        EXPECT_EQ(traits.Stateful, c.stateful) << c.codePage;
    }
}
