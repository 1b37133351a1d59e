/*
 * Tests TkxXmlParser's byte-level reading: encoding detection from signatures, conversion to UTF-8
 * with line ends folded to LF, cursor scans, markup classification, and source position and line
 * counting across buffer discards. Each test builds a TReaderSetup that wires a string stream,
 * optionally one that trickles reads, to a parser whose owner document records every message. Most
 * tests call DetectEncoding before any read. Most cases run over several chunk sizes, so a split
 * at any chunk end must give the same text and messages as reading the source in one piece.
 * ReadRest drains everything after the cursor so the remaining text can be compared whole.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "kxStreams/StringStream.h"
#include "platform/Exceptions.h"
#include "quiddoc/Document.h"
#include "quiddoc/reading/XmlParser.h"

using namespace quiddoc;

namespace {

// One message as the owner document reports it; the defaulted equality lets whole message lists be
// compared with EXPECT_EQ.
struct TMessage {
    TkxMessageLevel level;
    std::string text;
    bool operator==(const TMessage&) const = default;
};

// Prints a message so gtest shows readable values when two message lists differ.
std::ostream& operator<<(std::ostream& os, const TMessage& m) {
    return os << "{" << int(m.level) << ", \"" << m.text << "\"}";
}

// Memory stream that hands out at most `limit` bytes per read, as pipes and
// sockets may.
class TTricklingStream : public TkxStringStream {
public:
    TTricklingStream(std::string_view text, int64_t limit) : TkxStringStream(text), limit_(limit) {}
    // Caps each request at limit_, so a caller asking for a full chunk gets fewer bytes and must
    // keep reading; e.g. limit 3 with count 256 reads only 3.
    int64_t Read(void* buffer, int64_t count) override {
        return TkxStringStream::Read(buffer, std::min(count, limit_));
    }

private:
    int64_t limit_;
};

// A reader on a byte source, wired to a document that records its messages.
struct TReaderSetup {
    // A readLimit of 0 or below gives a plain string stream, and a positive one gives a trickling
    // stream. The reader holds the stream and the document, so both must outlive it; since reader
    // is declared after them, it is destroyed first.
    explicit TReaderSetup(std::string_view bytes, int32_t chunkSize = 256, int64_t readLimit = 0) {
        if (readLimit > 0)
            stream = std::make_unique<TTricklingStream>(bytes, readLimit);
        else
            stream = std::make_unique<TkxStringStream>(bytes);
        reader = std::make_unique<TkxXmlParser>(*stream, chunkSize);
        reader->SetOwnerDocument(&doc);
        // The handler checks that each message comes from this setup's reader and records messages
        // in order. It captures this, so the setup must not be copied or moved after construction.
        doc.OnMessage = [this](TObject* sender, TkxMessageLevel level, const std::string& text) {
            EXPECT_EQ(sender, reader.get());
            messages.push_back({level, text});
        };
    }
    // Detects the encoding and drops the messages that gave.
    TkxXmlParser& Detected() {
        reader->DetectEncoding();
        // Clearing here leaves only the messages raised by the reads under test.
        messages.clear();
        return *reader;
    }

    TQuiddoc doc;
    std::unique_ptr<TkxStringStream> stream;
    std::unique_ptr<TkxXmlParser> reader;
    std::vector<TMessage> messages;
};

// Everything the reader delivers from the cursor on, NUL bytes included.
std::string ReadRest(TkxXmlParser& reader) {
    std::string all;
    for (;;) {
        // Each call stops at a NUL and consumes it. If the end was not reached, the NUL was the
        // stop and is appended back; e.g. "a\0b" gives "a", then "\0", then "b" at the end.
        all += reader.TakeUntilCharView('\0');
        // AtEnd is checked after the take, because a scan that runs into the end returns its last
        // text with no delimiter to restore.
        if (reader.AtEnd()) return all;
        all += '\0';
    }
}

// Writes each UTF-16 code unit as two bytes in the chosen order, with no mark; e.g. u'a' gives 61
// 00 little-endian and 00 61 big-endian. Characters outside the basic plane are already two units
// in a u16string.
std::string Utf16(std::u16string_view text, bool bigEndian) {
    std::string bytes;
    for (char16_t unit : text) {
        const char low = static_cast<char>(unit & 0xFF), high = static_cast<char>(unit >> 8);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

const std::string kUtf8Bom = "\xEF\xBB\xBF";
const std::string kLeBom = "\xFF\xFE";
const std::string kBeBom = "\xFE\xFF";
// A chunk of 1 byte splits every signature and character, while 256 holds each short source whole.
const int32_t kChunkSizes[] = {1, 2, 3, 5, 7, 256};

}  // namespace

TEST(XmlParserEncoding, DetectsSignatureConvertsAndReports) {
    struct Case {
        std::string name;
        std::string bytes;
        TkxTextEncoding encoding;
        bool authoritative;
        std::string text;
        std::vector<TMessage> messages;
    };
    // The sample holds a CR LF and characters of two and three UTF-8 bytes; in the expected UTF-8
    // text below, the CR LF is folded to one LF.
    const std::u16string sample = u"<r a='\u00E9'>\u20AC\r\n</r>";
    const std::string sampleUtf8 = "<r a='\xC3\xA9'>\xE2\x82\xAC\n</r>";
    // Empty input reports ANSI with a premature-end warning at pos 0. Input without a signature
    // gets UTF-8 and an "unknown encoding" warning, while input starting "<?xml" gets ANSI with no
    // message. The UCS-4 and EBCDIC cases are detected but fail and deliver no text.
    const Case cases[] = {
        {"empty", "", teAnsi, false, "", {{mlWarning, "stream terminated prematurely at pos 0"}}},
        {"four bytes", "<a/>", teUtf8, false, "<a/>", {{mlWarning, "unknown encoding"}}},
        {"one byte", "x", teUtf8, false, "x", {{mlWarning, "unknown encoding"}}},
        {"utf-8 mark alone", kUtf8Bom, teUtf8, true, "", {{mlInfo, "BOM with encoding utf-8"}}},
        {"utf-16le mark and one character", kLeBom + std::string("a\0", 2), teUtf16LE, true, "a",
         {{mlInfo, "BOM with encoding utf-16"}}},
        {"no signature", "<a/> ", teUtf8, false, "<a/> ", {{mlWarning, "unknown encoding"}}},
        {"declaration", "<?xml?><a/>", teAnsi, false, "<?xml?><a/>", {}},
        {"utf-8 mark", kUtf8Bom + sampleUtf8, teUtf8, true, sampleUtf8, {{mlInfo, "BOM with encoding utf-8"}}},
        {"utf-8 mark, short", kUtf8Bom + "ab", teUtf8, true, "ab", {{mlInfo, "BOM with encoding utf-8"}}},
        {"utf-16le mark", kLeBom + Utf16(sample, false), teUtf16LE, true, sampleUtf8,
         {{mlInfo, "BOM with encoding utf-16"}}},
        {"utf-16be mark", kBeBom + Utf16(sample, true), teUtf16BE, true, sampleUtf8,
         {{mlInfo, "BOM with encoding unicodeFFFE"}}},
        {"utf-16le plain", Utf16(u"<?xml?>", false), teUtf16LE, true, "<?xml?>", {}},
        {"utf-16be plain", Utf16(u"<?xml?>", true), teUtf16BE, true, "<?xml?>", {}},
        {"ucs-4le mark", std::string("\xFF\xFE\x00\x00<\x00\x00\x00", 8), teUcs4LE, true, "",
         {{mlFailure, "unsupported encoding (utf-32)"}}},
        {"ucs-4be plain", std::string("\x00\x00\x00<\x00\x00\x00?", 8), teUcs4BE, true, "",
         {{mlFailure, "unsupported encoding (utf-32BE)"}}},
        {"ebcdic", "\x4C\x6F\xA7\x94\x93", teEbcdic, false, "", {{mlFailure, "unsupported encoding (ebcdic)"}}},
    };
    for (const Case& c : cases) {
        // A one-byte chunk means the signature arrives over several reads and must still be
        // recognised.
        for (int32_t chunkSize : kChunkSizes) {
            SCOPED_TRACE(c.name + ", chunk " + std::to_string(chunkSize));
            TReaderSetup setup(c.bytes, chunkSize);
            setup.reader->DetectEncoding();
            EXPECT_EQ(setup.reader->SourceEncoding(), c.encoding);
            EXPECT_EQ(setup.reader->SignatureIsAuthoritative(), c.authoritative);
            EXPECT_EQ(ReadRest(*setup.reader), c.text);
            EXPECT_EQ(setup.messages, c.messages);
        }
    }
}

TEST(XmlParserEncoding, LineEndsAndSplitCharactersSurviveAnyChunking) {
    // CR LF pairs, surrogate pairs and odd UTF-16 bytes cut by chunk ends or
    // by short reads must come out as if converted in one piece.
    const std::string utf8 = "<?xml?>x\r\ny\rz\n\r\n\r";
    const std::u16string wide = u"<a>\r\n\U0001F600\u00E9\r</a>";
    const std::string wideUtf8 = "<a>\n\xF0\x9F\x98\x80\xC3\xA9\n</a>";
    // Chunk sizes 1 to 12 place a boundary at every offset of these short sources. Read limits of
    // 1 and 3 also cut reads inside a UTF-16 unit or a surrogate pair, and 0 leaves reads
    // unrestricted.
    for (int32_t chunkSize = 1; chunkSize <= 12; ++chunkSize) {
        for (int64_t readLimit : {0, 1, 3}) {
            SCOPED_TRACE("chunk " + std::to_string(chunkSize) + ", read limit " + std::to_string(readLimit));
            TReaderSetup plain(utf8, chunkSize, readLimit);
            EXPECT_EQ(ReadRest(plain.Detected()), "<?xml?>x\ny\nz\n\n\n");
            TReaderSetup little(kLeBom + Utf16(wide, false), chunkSize, readLimit);
            EXPECT_EQ(ReadRest(little.Detected()), wideUtf8);
            TReaderSetup big(kBeBom + Utf16(wide, true), chunkSize, readLimit);
            EXPECT_EQ(ReadRest(big.Detected()), wideUtf8);
        }
    }
}

TEST(XmlParserEncoding, UnpairedSurrogateAtTheEndIsNotLost) {
    // The two trailing bytes form one final unit with no partner after it. It must come out as the
    // three bytes EF BF BD rather than being dropped when the data ends.
    TReaderSetup setup(kLeBom + Utf16(u"ab", false) + "\x3D\xD8", 4);
    EXPECT_EQ(ReadRest(setup.Detected()), "ab\xEF\xBF\xBD");
}

TEST(XmlParserEncoding, SwitchCodePageReconvertsTheLatestChunkFromItsStartState) {
    // The first chunk ends in CR, so the LF opening the second is part of the
    // line end, also when the second chunk is converted again.
    const std::string source = "<?xm\r\nx=\xE9\xE9";
    // With chunk size 5, the first chunk is "<?xm\r" and the second starts with the LF.
    TReaderSetup setup(source, 5);
    TkxXmlParser& reader = setup.Detected();
    // The '=' is consumed, so the cursor now sits before the first E9 byte.
    EXPECT_EQ(reader.TakeUntilChar('='), "<?xm\nx");
    ASSERT_EQ(reader.TextStart(), 5);  // the second chunk holds "\nx=" and the two E9 bytes
    const int64_t cursor = reader.Cursor();
    // After the switch, only the latest chunk is converted again from the state it started in. The
    // cursor offset is unchanged, which works because the bytes before the cursor convert alike
    // under both settings.
    reader.SetSourceEncoding(teAnsi);
    reader.SwitchCodePage(28591);
    EXPECT_EQ(reader.SourceCodePage(), 28591);
    EXPECT_EQ(reader.Cursor(), cursor);
    EXPECT_EQ(ReadRest(reader), "\xC3\xA9\xC3\xA9");
    // The buffer keeps the first chunk's text and holds the second chunk's reconversion; the LF
    // after the CR is still counted once.
    EXPECT_EQ(reader.BufferedText(), "<?xm\nx=\xC3\xA9\xC3\xA9");
}

TEST(XmlParserEncoding, BigEndianChunkConvertsAgainToTheSameText) {
    TReaderSetup setup(kBeBom + Utf16(u"<a>\u00E9</a>", true), 256);
    TkxXmlParser& reader = setup.Detected();
    EXPECT_EQ(reader.TakeUntilChar('>'), "<a");
    // The single chunk is converted again with code page 1201. The text before the cursor must
    // come out identical, so reading resumes at the same offset.
    reader.SwitchCodePage(1201);
    EXPECT_EQ(ReadRest(reader), "\xC3\xA9</a>");
}

// The four marker bytes alone are not enough; at least one more byte must follow, even when a
// two-byte chunk forces several reads. The match is case-sensitive, so "$BXm" fails.
TEST(XmlParserSource, BinarySignatureNeedsMoreThanFourBytes) {
    EXPECT_FALSE(TReaderSetup("$BXM").reader->HasBinarySignature());
    EXPECT_TRUE(TReaderSetup(std::string("$BXM\0", 5)).reader->HasBinarySignature());
    EXPECT_TRUE(TReaderSetup(std::string("$BXM\0", 5), 2).reader->HasBinarySignature());
    EXPECT_FALSE(TReaderSetup("$BXm\x01").reader->HasBinarySignature());
}

TEST(XmlParserSource, ShortFirstReadIsNotTakenForAShortSource) {
    // A read limit of 2 returns only part of the three-byte mark on the first read. Detection must
    // keep reading rather than treat the source as two bytes long.
    TReaderSetup setup(kUtf8Bom + "<a/>", 256, 2);
    setup.reader->DetectEncoding();
    EXPECT_EQ(setup.messages, (std::vector<TMessage>{{mlInfo, "BOM with encoding utf-8"}}));
    EXPECT_EQ(ReadRest(*setup.reader), "<a/>");
}

TEST(XmlParserReading, MatchTextFoldsAsciiLettersOnlyAndRestoresOnMismatch) {
    struct Case {
        std::string source;
        std::string text;
        bool matches;
        int64_t cursorAfter;
        bool atEnd;
    };
    const Case cases[] = {
        {"cdata[x", "cdata[", true, 6, false},
        {"CDATA[x", "cdata[", true, 6, false},
        {"CdAtA[x", "CDATA[", true, 6, false},
        {"cdXta[x", "cdata[", false, 0, false},  // mismatch on the third byte
        {"{data[x", "[data[", false, 0, false},  // only A-Z fold
        {"cdata[", "cdata[", true, 6, true},     // taking the last byte finds the end
        {"cdat", "cdata[", false, 4, true},      // the end comes first: cursor stays there
        {"abc", "", true, 0, false},
    };
    for (const Case& c : cases) {
        for (int32_t chunkSize : kChunkSizes) {
            SCOPED_TRACE(c.source + " / " + c.text + ", chunk " + std::to_string(chunkSize));
            // The "<?xml" prefix lets detection settle without a warning, and matching it as
            // "<?XML" already shows case folding. Afterwards the cursor sits at 5.
            TReaderSetup setup("<?xml" + c.source, chunkSize);
            TkxXmlParser& reader = setup.Detected();
            ASSERT_TRUE(reader.MatchText("<?XML"));
            EXPECT_EQ(reader.MatchText(c.text), c.matches);
            // SourcePos counts from the start of the source, so 5 covers the prefix. On a mismatch
            // the cursor returns to where the match began, unless the end came first.
            EXPECT_EQ(reader.SourcePos(), 5 + c.cursorAfter);
            EXPECT_EQ(reader.AtEnd(), c.atEnd);
        }
    }
}

TEST(XmlParserReading, ScansStopAtDelimitersAndAtTheEnd) {
    enum TOp { opUntilChar, opUntilText, opName, opBlanks };
    struct Case {
        std::string source;  // read after a "<?xml" prefix
        TOp op;
        std::string argument;
        std::string result;
        char returned;  // TakeBlanks only
        std::string rest;
        bool atEnd;
        std::vector<TMessage> messages;
    };
    // At the end, TakeUntilText and TakeName return "" and warn with the source length as position
    // (e.g. 5 + 4 = 9 for "ab--"), while TakeUntilChar returns all it read and gives no warning.
    // TakeBlanks folds CR to LF, consumes and returns the first non-blank byte, and returns 0 at
    // the end.
    const Case cases[] = {
        {"ab<cd", opUntilChar, "<", "ab", 0, "cd", false, {}},
        {"ab<", opUntilChar, "<", "ab", 0, "", false, {}},  // the delimiter is taken without fetching
        {"abcd", opUntilChar, "<", "abcd", 0, "", true, {}},
        {"<x", opUntilChar, "<", "", 0, "x", false, {}},
        {"a--b-->c", opUntilText, "-->", "a--b", 0, "c", false, {}},
        {"x?>", opUntilText, "?>", "x", 0, "", true, {}},
        {"a]]>b", opUntilText, "]]>", "a", 0, "b", false, {}},
        {"a</TITLE>b", opUntilText, "</title>", "a", 0, "b", false, {}},
        {"a<!-- ", opUntilText, "-->", "", 0, "", true, {{mlWarning, "stream terminated prematurely at pos 11"}}},
        {"ab--", opUntilText, "-->", "", 0, "", true, {{mlWarning, "stream terminated prematurely at pos 9"}}},
        {"name/>", opName, "", "name", 0, "/>", false, {}},
        {"na:me x", opName, "", "na:me", 0, " x", false, {}},
        {"a\tb", opName, "", "a", 0, "\tb", false, {}},
        {"doc[", opName, "", "doc", 0, "[", false, {}},
        {">", opName, "", "", 0, ">", false, {}},
        {"name", opName, "", "", 0, "", true, {{mlWarning, "stream terminated prematurely at pos 9"}}},
        {" \t\r\n x=", opBlanks, "", " \t\n ", 'x', "=", false, {}},
        {"y", opBlanks, "", "", 'y', "", false, {}},
        {" \r ", opBlanks, "", " \n ", 0, "", true, {}},
        {" y=", opBlanks, "", " ", 'y', "=", false, {}},
        {"  y=", opBlanks, "", "  ", 'y', "=", false, {}},
        {" y", opBlanks, "", " ", 'y', "", false, {}},  // the last byte is taken without fetching
        {" ", opBlanks, "", " ", 0, "", true, {}},
        {"a<", opUntilChar, "<", "a", 0, "", false, {}},
    };
    for (const Case& c : cases) {
        for (int32_t chunkSize : kChunkSizes) {
            SCOPED_TRACE(c.source + ", chunk " + std::to_string(chunkSize));
            TReaderSetup setup("<?xml" + c.source, chunkSize);
            TkxXmlParser& reader = setup.Detected();
            ASSERT_TRUE(reader.MatchText("<?xml"));
            switch (c.op) {
                case opUntilChar: EXPECT_EQ(reader.TakeUntilChar(c.argument[0]), c.result); break;
                case opUntilText: EXPECT_EQ(reader.TakeUntilText(c.argument), c.result); break;
                case opName: EXPECT_EQ(reader.TakeName(), c.result); break;
                case opBlanks: {
                    // The buffer is seeded with text to show that TakeBlanks replaces its output
                    // rather than appending to it.
                    std::string blanks = "stale";
                    EXPECT_EQ(reader.TakeBlanks(blanks), c.returned);
                    EXPECT_EQ(blanks, c.result);
                    break;
                }
            }
            // AtEnd is read before ReadRest, because ReadRest itself runs to the end.
            EXPECT_EQ(reader.AtEnd(), c.atEnd);
            EXPECT_EQ(setup.messages, c.messages);
            EXPECT_EQ(ReadRest(reader), c.rest);
        }
    }
}

TEST(XmlParserReading, ClassifiesMarkupAfterTheOpeningBracket) {
    struct Case {
        std::string markup;
        TkxNodeKind kind;
        std::string rest;  // what the node's Parse would read next
        std::vector<TMessage> messages;
    };
    // Keywords match case-insensitively, and "xml" only as a prefix, so "<?xmlfoo" is still a
    // declaration. An unknown word after "<!" is reported folded to lower case, at the position
    // just past its first letter (4 + 3 = 7).
    const Case cases[] = {
        {"<a x='1'/>", TkxNodeKind::Element, "a x='1'/>", {}},
        {"</a>", TkxNodeKind::EndTag, "a>", {}},
        {"<?xml version='1.0'?>", TkxNodeKind::Declaration, " version='1.0'?>", {}},
        {"<?XML ?>", TkxNodeKind::Declaration, " ?>", {}},
        {"<?xmlfoo?>", TkxNodeKind::Declaration, "foo?>", {}},
        {"<?xml-stylesheet href='s'?>", TkxNodeKind::Stylesheet, " href='s'?>", {}},
        {"<?Xml-StyleSheet ?>", TkxNodeKind::Stylesheet, " ?>", {}},
        {"<?pi data?>", TkxNodeKind::Instruction, "pi data?>", {}},
        {"<?xm?>", TkxNodeKind::Instruction, "xm?>", {}},
        {"<!-- c -->", TkxNodeKind::Comment, " c -->", {}},
        {"<!-x", TkxNodeKind::Error, "x", {}},
        {"<![CDATA[d]]>", TkxNodeKind::CData, "d]]>", {}},
        {"<![cData[d]]>", TkxNodeKind::CData, "d]]>", {}},
        {"<![INCLUDE[", TkxNodeKind::Error, "INCLUDE[", {}},
        {"<!ATTLIST a>", TkxNodeKind::DtdAttList, " a>", {}},
        {"<!DOCTYPE r>", TkxNodeKind::DocType, " r>", {}},
        {"<!doctype r>", TkxNodeKind::DocType, " r>", {}},
        {"<!ELEMENT a>", TkxNodeKind::DtdElement, " a>", {}},
        {"<!entity a>", TkxNodeKind::DtdEntity, " a>", {}},
        {"<!EnTiTy a>", TkxNodeKind::DtdEntity, " a>", {}},
        {"<!Exx", TkxNodeKind::Error, "xx", {}},
        {"<!NOTATION n>", TkxNodeKind::DtdNotation, " n>", {}},
        {"<!x>", TkxNodeKind::Error, ">", {{mlFailure, "illegal tag (\"x\") at pos 7"}}},
        {"<!X>", TkxNodeKind::Error, ">", {{mlFailure, "illegal tag (\"x\") at pos 7"}}},
        {"<!", TkxNodeKind::Error, "", {}},  // taking the "!" ended the data
        {"<", TkxNodeKind::Error, "", {}},
    };
    for (const Case& c : cases) {
        for (int32_t chunkSize : {1, 3, 256}) {
            SCOPED_TRACE(c.markup + ", chunk " + std::to_string(chunkSize));
            // The leading text makes classification start mid-chunk, right after TakeUntilChar
            // consumed the '<'.
            TReaderSetup setup("text" + c.markup, chunkSize);
            TkxXmlParser& reader = setup.Detected();
            ASSERT_EQ(reader.TakeUntilChar('<'), "text");
            EXPECT_EQ(reader.ClassifyMarkup(), c.kind);
            EXPECT_EQ(setup.messages, c.messages);
            // The remaining bytes show how much classification consumed: it takes the markers and
            // keyword and leaves the following blank or name to the node's own parsing.
            EXPECT_EQ(ReadRest(reader), c.rest);
        }
    }
}

TEST(XmlParserReading, StepBackAtTheStartIsAnAssertionFailure) {
    TReaderSetup setup("<?xml?>");
    TkxXmlParser& reader = setup.Detected();
    // StepBack at cursor 0 must throw EAssertionFailed. Only the message's shape is checked: the
    // file name, then a positive line number closed by ')'.
    try {
        reader.StepBack();
        FAIL() << "no failure raised";
    } catch (const EAssertionFailed& e) {
        const std::string text = e.what();
        const std::string prefix = "Assertion failure (XmlParser.cpp, line ";
        // rfind with position 0 returns 0 only if the text starts with the prefix.
        ASSERT_EQ(text.rfind(prefix, 0), 0u) << text;
        const std::string line = text.substr(prefix.size());
        EXPECT_GT(std::stoi(line), 0) << text;
        EXPECT_EQ(line.back(), ')') << text;
    }
}

TEST(XmlParserReading, EndStaysReachedAfterSteppingBack) {
    TReaderSetup setup("<?xml?>", 3);
    TkxXmlParser& reader = setup.Detected();
    EXPECT_EQ(reader.TakeUntilChar('#'), "<?xml?>");
    ASSERT_TRUE(reader.AtEnd());
    // Stepping back once the end has been reached must not reopen the data: TakeChar still gives
    // 0, MatchText fails and no more text appears.
    reader.StepBack();
    EXPECT_EQ(reader.TakeChar(), 0);
    EXPECT_FALSE(reader.MatchText(">"));
    EXPECT_EQ(reader.TakeUntilChar('#'), "");
    EXPECT_TRUE(reader.AtEnd());
}

TEST(XmlParserPosition, PositionAndLineCountAcrossDiscards) {
    std::string source = "<?xml?>\n";
    // Sixty repetitions mixing CR LF endings, blank lines and a non-ASCII byte fill and discard
    // small chunks many times over.
    for (int i = 0; i < 60; ++i) source += (i % 3 == 0) ? "<e>\r\n" : "<e/>t\x8Axt\n\n";
    for (int32_t chunkSize : {1, 4, 16, 256}) {
        SCOPED_TRACE("chunk " + std::to_string(chunkSize));
        TReaderSetup setup(source, chunkSize);
        TkxXmlParser& reader = setup.Detected();
        EXPECT_EQ(reader.SourceLine(), 0);
        std::string seen;
        int64_t discarded = 0;
        while (true) {
            const char c = reader.TakeChar();
            // TakeChar gives 0 at the end, so AtEnd is checked before the byte is recorded.
            if (reader.AtEnd()) break;
            seen += c;
            if (c == '<') {  // where an element parser would discard
                reader.DiscardConsumed();
                // The maximum is kept to prove that discarding took place at least once.
                discarded = std::max(discarded, reader.DiscardedBytes());
            }
            // Position and line count must keep counting from the source start across discards and
            // match the text seen so far.
            ASSERT_EQ(reader.SourcePos(), static_cast<int64_t>(seen.size()));
            ASSERT_EQ(reader.SourceLine(), std::count(seen.begin(), seen.end(), '\n')) << "at " << seen.size();
        }
        EXPECT_GT(discarded, 0);
        EXPECT_LT(reader.TextEnd(), 3 * chunkSize + 8);  // only the latest chunk and what follows it are kept
        // Going back before the counted position gives the right line again.
        for (int back = 0; back < 30 && reader.Cursor() > 0; ++back) reader.StepBack();
        const std::string_view kept = reader.BufferedText().substr(0, reader.Cursor());
        EXPECT_EQ(reader.SourceLine(), reader.DiscardedLines() + std::count(kept.begin(), kept.end(), '\n'));
    }
}

TEST(XmlParserPosition, LongTextWithoutMarkupIsTakenWhole) {
    std::string text(3 << 20, 'x');
    for (size_t i = 0; i < text.size(); i += 1000) text[i] = '\n';
    TReaderSetup setup("<?xml?>" + text + "<a/>", 256);
    TkxXmlParser& reader = setup.Detected();
    EXPECT_EQ(reader.TakeUntilChar('>'), "<?xml?");
    // The view spans the whole run, far longer than one chunk, so the text must stay buffered
    // across many chunk fetches.
    const std::string_view taken = reader.TakeUntilCharView('<');
    EXPECT_EQ(taken, text);
    // LFs sit at offsets 0, 1000, and so on, so the 3145728 bytes hold 3146 of them, which is the
    // rounded-up quotient.
    EXPECT_EQ(reader.SourceLine(), static_cast<int64_t>((text.size() + 999) / 1000));
    EXPECT_EQ(reader.TakeName(), "a");
}

TEST(XmlParserSource, WithoutOwnerMessagesAreDropped) {
    TkxStringStream stream("");
    // No owner document is set, so the warning the empty stream would raise has no handler, yet
    // reading still works and reports the end.
    TkxXmlParser reader(stream, 256);
    reader.DetectEncoding();
    EXPECT_EQ(reader.TakeChar(), 0);
    EXPECT_TRUE(reader.AtEnd());
}
