// Size as a dimension of the input: texts of every size around each power of
// two up to 4 MiB through reading, saving, the binary form and TAVO, and
// characters, line ends and markup placed across every buffer boundary of the
// reader, the file stream, the writer and the conversions; the string table's
// blocks, the memory of recent ids and the binary reader's batches at their
// own limits; and sources that end right after the byte that TakeChar takes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "kxStreams/BufferWriter.h"
#include "kxStreams/StringStream.h"
#include "kxStringTable/RecentTextIds.h"
#include "kxStringTable/SymbolArena.h"
#include "kxStringTable/kxStringTable.h"
#include "platform/Exceptions.h"
#include "quiddoc/Quiddoc.h"
#include "quiddoc/reading/XmlParser.h"
#include "support/CommandRuns.h"
#include "support/MessageLog.h"
#include "support/TempFiles.h"

namespace quiddoc {
namespace {

using testing::TempPath;
using testing::WriteTempFile;

constexpr size_t KiB = 1024;
constexpr size_t MiB = 1024 * KiB;

// ---- Sizes ----

struct TSize {
    size_t Bytes;
    std::string Name;  // "4096", "4096_minus1", "4096_plus1"
};

// Every power of two from 1 byte to 4 MiB, each with its neighbours; a size
// that two powers share keeps its first name.
std::vector<TSize> SizesAroundPowersOfTwo() {
    std::vector<TSize> sizes;
    for (size_t power = 1; power <= 4 * MiB; power *= 2) {
        for (const auto& [delta, suffix] : {std::pair{-1, "_minus1"}, std::pair{0, ""}, std::pair{1, "_plus1"}}) {
            const size_t bytes = power + static_cast<size_t>(delta);
            if (bytes == 0) continue;
            bool seen = false;
            for (const TSize& size : sizes) seen |= size.Bytes == bytes;
            if (!seen) sizes.push_back({bytes, std::to_string(power) + suffix});
        }
    }
    return sizes;
}

// ---- Texts ----

// Exactly `bytes` bytes of UTF-8, the units repeated; two-, three- and
// four-byte characters are never cut (a unit that does not fit becomes "x"),
// and the text neither starts nor ends with a blank. The unit cycles are 17
// or 23 bytes long, so their characters fall at every offset of the
// power-of-two buffers.
std::string Payload(size_t bytes, const std::vector<std::string_view>& units) {
    std::string cycle;
    for (std::string_view unit : units) cycle += unit;
    std::string text;
    text.reserve(bytes);
    const size_t whole = bytes / cycle.size() * cycle.size();
    if (whole > 0) text = cycle;
    while (text.size() < whole) text.append(text.data(), std::min(text.size(), whole - text.size()));
    for (size_t i = 0; text.size() < bytes; ++i) {
        const std::string_view unit = units[i % units.size()];
        if (unit.size() <= bytes - text.size())
            text += unit;
        else
            text += 'x';
    }
    if (text.back() == ' ' || text.back() == '\n') text.back() = 'z';
    return text;
}

const std::vector<std::string_view> kNameUnits = {"n", "a", "1", "\u00e9", "\u4e2d", "\U0001F600", "_", ".", "k", "b"};
const std::vector<std::string_view> kTextUnits = {"a", "b", "1", " ", "\u00e9", "\u4e2d", "\U0001F600", ".", "\n", "z",
                                                  "k"};
const std::vector<std::string_view> kValueUnits = {"v", "a", "1", " ", "\u00e9", "\u4e2d", "\U0001F600", ".", ":", "k"};
// With markup characters (values set through the interface are escaped),
// one in about eight bytes.
const std::vector<std::string_view> kMarkupUnits = {"a", "<", "b", "c", "d", "\u00e9", "\u4e2d", "\U0001F600", "\n",
                                                    "&", "e", "f", "g", "\"", "h", "k", "m"};

// UTF-8 to UTF-16 bytes, independent of the library.
std::string Utf16Bytes(std::string_view utf8, bool bigEndian) {
    std::string bytes(2 * utf8.size(), '\0');
    char* out = bytes.data();
    auto put = [&out, bigEndian](char32_t unit) {
        const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
        *out++ = bigEndian ? high : low;
        *out++ = bigEndian ? low : high;
    };
    for (size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t c = length == 1 ? lead : lead & (0x7F >> length);
        for (int k = 1; k < length; ++k) c = c << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        i += static_cast<size_t>(length);
        if (c >= 0x10000) {
            put(0xD800 + ((c - 0x10000) >> 10));
            put(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            put(c);
        }
    }
    bytes.resize(static_cast<size_t>(out - bytes.data()));
    return bytes;
}

std::string Utf16WithMark(std::string_view utf8, bool bigEndian) {
    return (bigEndian ? "\xFE\xFF" : "\xFF\xFE") + Utf16Bytes(utf8, bigEndian);
}

std::string Replaced(std::string_view text, std::string_view from, std::string_view to) {
    std::string result;
    size_t done = 0;
    for (size_t at = text.find(from); at != std::string_view::npos; at = text.find(from, done)) {
        result.append(text, done, at - done).append(to);
        done = at + from.size();
    }
    return result.append(text, done);
}

std::string FileBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    std::string bytes(static_cast<size_t>(std::max<std::streamoff>(0, file.tellg())), '\0');
    file.seekg(0);
    file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

// Equality of texts too long to print: on a mismatch, the sizes and the bytes
// around the first difference.
::testing::AssertionResult SameBytes(std::string_view actual, std::string_view expected) {
    if (actual == expected) return ::testing::AssertionSuccess();
    size_t at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
    auto excerpt = [at](std::string_view text) {
        std::string shown;
        for (size_t i = at < 8 ? 0 : at - 8; i < text.size() && i < at + 16; ++i) {
            const auto byte = static_cast<unsigned char>(text[i]);
            char hex[8];
            std::snprintf(hex, sizeof hex, byte >= 0x20 && byte < 0x7F ? "%c" : "\\x%02X", byte);
            shown += hex;
        }
        return "\"" + shown + "\"";
    };
    return ::testing::AssertionFailure() << actual.size() << " bytes where " << expected.size()
                                         << " were expected; first difference at byte " << at << ": "
                                         << excerpt(actual) << " instead of " << excerpt(expected);
}

// ---- Documents ----

// A document that saves in the form it was read in (lbLF, csUnset, wmAsRead)
// and records every message of warning level and above. A source without
// declaration is announced as of unknown encoding: not a problem here.
struct TCheckedDocument {
    TCheckedDocument() {
        Doc.SetLineBreakStyle(lbLF);
        Doc.SetClosingStyle(csUnset);
    }
    void Load(const std::string& bytes) {
        TkxStringStream stream(bytes);
        Doc.LoadFromStream(stream);
    }
    std::string BinaryForm() {
        TkxStringStream stream;
        Doc.SaveToBinaryStream(stream);
        return stream.ContentText();
    }
    std::vector<std::string> Problems() const { return Log.Problems(); }
    std::string FirstProblem() const { return Problems().empty() ? std::string() : Problems().front(); }

    TQuiddoc Doc;
    testing::TMessageLog Log{Doc};
};

// ---- Kinds of text ----

// One place in a document where a text of any size can stand. Source gives a
// document in the writer's form with the payload there; documents without a
// source are built through the interface (Build). Read finds the payload in a
// loaded document. Dump gives TAVO's lines for the source (nullptr: TAVO
// prints nothing of the payload).
struct TKind {
    const char* Name;
    const std::vector<std::string_view>* Units;
    std::string (*Source)(const std::string& payload);
    void (*Build)(TQuiddoc& doc, const std::string& payload);
    std::string (*Read)(TQuiddoc& doc);
    std::string (*Dump)(const std::string& payload);
};

std::string RootValue(TQuiddoc& doc) { return doc.RootElement()->GetValue(); }
std::string FirstSubNodeValue(TQuiddoc& doc) { return doc.RootElement()->SubNodeAt(0)->GetValue(); }
// TAVO writes line breaks inside values as CR LF.
std::string DumpedValue(const std::string& payload) { return Replaced(payload, "\n", "\r\n"); }

const TKind kKinds[] = {
    {"ElementName", &kNameUnits, [](const std::string& p) { return "<" + p + "/>"; }, nullptr,
     [](TQuiddoc& doc) { return doc.RootElement()->GetName(); },
     [](const std::string& p) { return "Root." + p + "=\r\n"; }},
    {"AttrName", &kNameUnits, [](const std::string& p) { return "<r " + p + "=\"v\"/>"; }, nullptr,
     [](TQuiddoc& doc) { return doc.RootElement()->AttrNameAt(0); },
     [](const std::string& p) { return "Root.r=\r\nRoot->" + p + "=[v]\r\n"; }},
    {"Text", &kTextUnits, [](const std::string& p) { return "<r>" + p + "</r>"; }, nullptr, RootValue,
     [](const std::string& p) { return "Root.r=" + DumpedValue(p) + "\r\n"; }},
    {"AttrValue", &kValueUnits, [](const std::string& p) { return "<r a=\"" + p + "\"/>"; }, nullptr,
     [](TQuiddoc& doc) { return doc.RootElement()->AttrValueAt(0); },
     [](const std::string& p) { return "Root.r=\r\nRoot->a=[" + p + "]\r\n"; }},
    {"Comment", &kTextUnits, [](const std::string& p) { return "<r><!--" + p + "--></r>"; }, nullptr,
     FirstSubNodeValue, nullptr},
    {"Instruction", &kTextUnits, [](const std::string& p) { return "<r><?pi " + p + "?></r>"; }, nullptr,
     [](TQuiddoc& doc) { return FirstSubNodeValue(doc).substr(3); }, nullptr},
    {"CData", &kTextUnits, [](const std::string& p) { return "<r><![CDATA[" + p + "]]></r>"; }, nullptr,
     RootValue, [](const std::string& p) { return "Root.r=" + DumpedValue(p) + "\r\n"; }},
    {"EntityLiteral", &kTextUnits,
     [](const std::string& p) { return "<!DOCTYPE r [<!ENTITY e \"" + p + "\">]><r/>"; }, nullptr,
     [](TQuiddoc& doc) { return doc.FirstNode()->SubNodeAt(0)->SubNodeAt(0)->GetValue(); }, nullptr},
    // Used twice, so the binary form keeps it in its string table block
    // rather than inline.
    {"RepeatedText", &kTextUnits, [](const std::string& p) { return "<r><a>" + p + "</a><a>" + p + "</a></r>"; },
     nullptr,
     [](TQuiddoc& doc) {
         const std::string first = doc.RootElement()->ChildElementAt(0)->GetValue();
         return first == doc.RootElement()->ChildElementAt(1)->GetValue() ? first : "(the two differ)";
     },
     [](const std::string& p) {
         const std::string line = "Root.r.a=" + DumpedValue(p) + "\r\n";
         return "Root.r=\r\n" + line + line;
     }},
    {"ApiText", &kMarkupUnits, nullptr,
     [](TQuiddoc& doc, const std::string& p) {
         doc.RootElement()->SetName("r");
         doc.RootElement()->SetValue(p);
     },
     RootValue, nullptr},
    {"ApiAttrValue", &kMarkupUnits, nullptr,
     [](TQuiddoc& doc, const std::string& p) {
         doc.RootElement()->SetName("r");
         doc.RootElement()->AddNewAttr("a", "");
         doc.RootElement()->AttrAt(0)->SetValue(p);
     },
     [](TQuiddoc& doc) { return doc.RootElement()->AttrValueAt(0); }, nullptr},
};

// ---- Every kind, size and encoding, in process ----

// A kind in one encoding; the sizes are run in turn within the case (one
// process for all of them), each traced by its own name.
struct TKindCase {
    const TKind* Kind;
    bool Utf16;
};

std::string KindCaseName(const ::testing::TestParamInfo<TKindCase>& info) {
    return std::string(info.param.Kind->Name) + (info.param.Utf16 ? "_utf16" : "_utf8");
}

void PrintTo(const TKindCase& param, std::ostream* os) { *os << param.Kind->Name << (param.Utf16 ? " utf16" : " utf8"); }

std::vector<TKindCase> EveryKindAndEncoding() {
    std::vector<TKindCase> cases;
    for (const TKind& kind : kKinds)
        for (bool utf16 : {false, true}) cases.push_back({&kind, utf16});
    return cases;
}

// Read (from text, or set through the interface), saved, saved in the binary
// form and read back: the payload comes back exactly each time, and a text
// save gives the text it was read from byte for byte.
void ExpectComesBack(const TKind& kind, size_t bytes, bool utf16) {
    const std::string payload = Payload(bytes, *kind.Units);
    ASSERT_EQ(payload.size(), bytes);
    const TkxTextEncoding encoding = utf16 ? teUtf16LE : teUtf8;

    TCheckedDocument first;
    std::string text;
    if (kind.Source) {
        const std::string source = kind.Source(payload);
        text = utf16 ? Utf16WithMark(source, false) : source;
        first.Load(text);
        ASSERT_TRUE(SameBytes(kind.Read(first.Doc), payload)) << "read";
        ASSERT_TRUE(SameBytes(first.Doc.SaveToText(), text)) << "saved";
    } else {
        kind.Build(first.Doc, payload);  // read back after the save below
        first.Doc.SetStreamEncoding(encoding);
        text = first.Doc.SaveToText();
        TCheckedDocument again;
        again.Load(text);
        ASSERT_TRUE(SameBytes(kind.Read(again.Doc), payload)) << "saved and read again";
        ASSERT_TRUE(SameBytes(again.Doc.SaveToText(), text)) << "saved again";
        EXPECT_TRUE(again.Problems().empty()) << again.FirstProblem();
    }

    TCheckedDocument back;
    back.Load(first.BinaryForm());
    ASSERT_TRUE(back.Doc.LoadedBinaryForm());
    ASSERT_TRUE(SameBytes(kind.Read(back.Doc), payload)) << "read from the binary form";
    back.Doc.SetStreamEncoding(encoding);
    EXPECT_TRUE(SameBytes(back.Doc.SaveToText(), text)) << "saved from the binary form";

    EXPECT_TRUE(first.Problems().empty()) << first.FirstProblem();
    EXPECT_TRUE(back.Problems().empty()) << back.FirstProblem();
}

class SizesThroughTheLibrary : public ::testing::TestWithParam<TKindCase> {};

TEST_P(SizesThroughTheLibrary, ComeBackExactlyAtEverySize) {
    const TKindCase& param = GetParam();
    for (const TSize& size : SizesAroundPowersOfTwo()) {
        SCOPED_TRACE(std::string(param.Kind->Name) + "_" + size.Name + (param.Utf16 ? "_utf16" : "_utf8"));
        ExpectComesBack(*param.Kind, size.Bytes, param.Utf16);
        if (HasFatalFailure()) return;
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, SizesThroughTheLibrary, ::testing::ValuesIn(EveryKindAndEncoding()), KindCaseName);

// ---- TAVO on a subset of sizes ----

enum TFileForm { ffUtf8, ffUtf16, ffBinary };

struct TTavoCase {
    const TKind* Kind;
    TSize Size;
    TFileForm Form;
};

std::string TavoCaseName(const ::testing::TestParamInfo<TTavoCase>& info) {
    static const char* const kForms[] = {"_utf8", "_utf16", "_binary"};
    return std::string(info.param.Kind->Name) + "_" + info.param.Size.Name + kForms[info.param.Form];
}

void PrintTo(const TTavoCase& param, std::ostream* os) {
    *os << param.Kind->Name << " " << param.Size.Name << " form " << param.Form;
}

// Across the first block of the string table and past the console writer's
// 1 MiB buffer for every kind that TAVO prints; 4 MiB for element text.
std::vector<TTavoCase> TavoCases() {
    std::vector<TTavoCase> cases;
    for (const TKind& kind : kKinds) {
        if (!kind.Dump) continue;
        for (const TSize& size : SizesAroundPowersOfTwo()) {
            const bool wanted = size.Bytes == 4 * KiB + 1 || size.Bytes == MiB + 1 ||
                                (size.Bytes == 4 * MiB && std::string_view(kind.Name) == "Text");
            if (!wanted) continue;
            for (TFileForm form : {ffUtf8, ffUtf16, ffBinary}) cases.push_back({&kind, size, form});
        }
    }
    return cases;
}

class SizesInTavo : public ::testing::TestWithParam<TTavoCase> {};

TEST_P(SizesInTavo, DumpsThePayloadWhole) {
    const TKind& kind = *GetParam().Kind;
    const std::string payload = Payload(GetParam().Size.Bytes, *kind.Units);
    const std::string source = kind.Source(payload);
    std::string bytes = source;
    if (GetParam().Form == ffUtf16) bytes = Utf16WithMark(source, true);
    if (GetParam().Form == ffBinary) {
        TCheckedDocument doc;
        doc.Load(source);
        bytes = doc.BinaryForm();
    }
    const std::string file = WriteTempFile("sizes.xml", bytes);
    const std::string dump = TempPath("sizes.dump");
    const testing::TRun run = testing::RunTavo(testing::ShellQuoted(file) + " >" + testing::ShellQuoted(dump));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(SameBytes(FileBytes(dump), kind.Dump(payload)));
}

INSTANTIATE_TEST_SUITE_P(Sizes, SizesInTavo, ::testing::ValuesIn(TavoCases()), TavoCaseName);

// ---- Characters, line ends and markup across buffer boundaries ----

enum TSourceForm { sfUtf8, sfUtf16LE, sfUtf16BE, sfCodePage };

// A run of bytes placed across a boundary: its bytes in the source's
// encoding and the UTF-8 it reads as.
struct TCut {
    const char* Name;
    TSourceForm Form;
    const char* Declared;  // the encoding a code-page source declares
    std::string Raw;
    std::string Utf8;
    bool IsText;       // element text only: the root's value is checked
    bool SavesAsRead;  // a save gives the source back (no CR to fold)
};

std::string Repeated(std::string_view text, int times) {
    std::string result;
    for (int i = 0; i < times; ++i) result += text;
    return result;
}

const std::string kMarkup = "<!--c--><![CDATA[d]]><e a=\"1\"/><?p i?>";

const TCut kCuts[] = {
    {"Utf8FourByteChar", sfUtf8, "", "\U0001F600", "\U0001F600", true, true},
    {"Utf8ThreeByteChar", sfUtf8, "", "\u4e2d", "\u4e2d", true, true},
    {"Utf8CrLf", sfUtf8, "", "\r\n", "\n", true, false},
    {"Utf8Markup", sfUtf8, "", kMarkup, kMarkup, false, true},
    {"Utf16LEPair", sfUtf16LE, "", Utf16Bytes("\U0001F600", false), "\U0001F600", true, true},
    {"Utf16BEPair", sfUtf16BE, "", Utf16Bytes("\U0001F600", true), "\U0001F600", true, true},
    {"Utf16LECrLf", sfUtf16LE, "", Utf16Bytes("\r\n", false), "\n", true, false},
    {"Utf16BEMarkup", sfUtf16BE, "", Utf16Bytes("<!--c--><e/>", true), "<!--c--><e/>", false, true},
    {"ShiftJisPair", sfCodePage, "Shift_JIS", "\x93\xFA\x96\x7B", "\u65e5\u672c", true, true},
    {"ShiftJisRun", sfCodePage, "Shift_JIS", Repeated("\x93\xFA", 700), Repeated("\u65e5", 700), true, true},
    {"Big5Pair", sfCodePage, "big5", "\xA4\xA4\xA4\xE5", "\u4e2d\u6587", true, true},
    {"Gb18030FourByteChar", sfCodePage, "GB18030", "\x94\x39\xFC\x36", "\U0001F600", true, true},
};

std::string CutName(const ::testing::TestParamInfo<TCut>& info) { return info.param.Name; }
void PrintTo(const TCut& cut, std::ostream* os) { *os << cut.Name; }

// The source's own form of ASCII text.
std::string Encoded(const TCut& cut, std::string_view ascii) {
    if (cut.Form == sfUtf16LE || cut.Form == sfUtf16BE) return Utf16Bytes(ascii, cut.Form == sfUtf16BE);
    return std::string(ascii);
}

std::string SourcePrefix(const TCut& cut) {
    switch (cut.Form) {
        case sfUtf16LE: return Utf16WithMark("<r>", false);
        case sfUtf16BE: return Utf16WithMark("<r>", true);
        case sfCodePage: return "<?xml version=\"1.0\" encoding=\"" + std::string(cut.Declared) + "\"?>\n<r>";
        default: return "<r>";
    }
}

// ASCII letters without blanks, so the text is not split into spans.
std::string Filler(size_t count) {
    std::string text(count, 'a');
    for (size_t i = 0; i < count; ++i) text[i] = static_cast<char>('a' + i % 26);
    return text;
}

// Boundaries of the reader's 256-byte chunks (and the buffers that double
// from there), of the file stream's 128 KiB buffer, and of the writer's
// 16 KiB conversion slices, which count from the start of the text written.
struct TBoundary {
    size_t Offset;
    bool InText;  // counted in the element's text rather than in the source
    int Before;   // how far before the boundary the cut begins at most
};
const TBoundary kBoundaries[] = {{256, false, 40}, {4096, false, 40}, {16 * KiB, true, 6},
                                 {64 * KiB, false, 6}, {128 * KiB, false, 6}};

class SizesAcrossBoundaries : public ::testing::TestWithParam<TCut> {};

// The cut's bytes start at every offset from shortly before a boundary to
// just after it; the file reads as the same text and saves as the same bytes.
TEST_P(SizesAcrossBoundaries, ReadAndSaveWhole) {
    const TCut& cut = GetParam();
    const std::string prefix = SourcePrefix(cut);
    const size_t unit = cut.Form == sfUtf16LE || cut.Form == sfUtf16BE ? 2 : 1;
    for (const TBoundary& boundary : kBoundaries) {
        const int before = std::min<int>(boundary.Before, static_cast<int>(cut.Raw.size()));
        for (int delta = -before; delta <= 1; ++delta) {
            const size_t at = boundary.Offset + static_cast<size_t>(delta);
            if (!boundary.InText && (at < prefix.size() || (at - prefix.size()) % unit != 0)) continue;
            const size_t fillerChars = boundary.InText ? at : (at - prefix.size()) / unit;
            SCOPED_TRACE(std::string(cut.Name) + " at " + std::to_string(boundary.Offset) +
                         (boundary.InText ? " of the text" : " of the source") + ", delta " + std::to_string(delta));
            const std::string filler = Filler(fillerChars);
            const std::string source = prefix + Encoded(cut, filler) + cut.Raw + Encoded(cut, "end</r>");

            TCheckedDocument doc;
            doc.Doc.LoadFromFile(WriteTempFile("cut.xml", source));
            if (cut.IsText) {
                ASSERT_TRUE(SameBytes(RootValue(doc.Doc), filler + cut.Utf8 + "end"));
            }
            if (cut.SavesAsRead) {
                ASSERT_TRUE(SameBytes(doc.Doc.SaveToText(), source));
            }
            ASSERT_TRUE(doc.Problems().empty()) << doc.FirstProblem();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, SizesAcrossBoundaries, ::testing::ValuesIn(kCuts), CutName);

// ---- The writer's chunks ----

// Records the size of every write the buffer writer hands on.
class TRecordingStream : public TkxStringStream {
public:
    int64_t Write(const void* buffer, int64_t count) override {
        Writes.push_back(count);
        return TkxStringStream::Write(buffer, count);
    }
    std::vector<int64_t> Writes;
};

TEST(SizesBufferWriter, WritesOfEverySizeReachTheTargetInWholeChunks) {
    constexpr int32_t kChunk = 256;
    const std::vector<size_t> pieces = {1,   255,  256,  257,      511,         512,     513,
                                        3,   4095, 4096, 4097,     65535,       65537,   MiB + 1,
                                        254, 2,    1,    kChunk - 1, kChunk + 1, kChunk, 7};
    TRecordingStream target;
    std::string expected;
    {
        TkxBufferWriter writer(target, kChunk);
        for (size_t i = 0; i < pieces.size(); ++i) {
            const std::string bytes(pieces[i], static_cast<char>('a' + i % 26));
            writer.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
            expected += bytes;
            ASSERT_EQ(writer.Size(), static_cast<int64_t>(expected.size()));
        }
        writer.Flush();
    }
    EXPECT_TRUE(SameBytes(target.ContentText(), expected));
    ASSERT_FALSE(target.Writes.empty());
    for (size_t i = 0; i + 1 < target.Writes.size(); ++i) ASSERT_EQ(target.Writes[i], kChunk) << "write " << i;
    EXPECT_EQ(target.Writes.back(), static_cast<int64_t>(expected.size() % kChunk));
}

// ---- The string table's blocks ----

// Entries are placed one after the other; each gets its own byte and is
// checked after all are placed, so an entry that overran its room shows in
// the one behind it (and the sanitizer sees an overrun of a block).
class TArenaFill {
public:
    uint32_t Add(size_t bytes) {
        const uint32_t ref = arena_.Allocate(bytes);
        const char mark = static_cast<char>('A' + entries_.size() % 50);
        TkxSymbol* symbol = arena_.At(ref);
        EXPECT_EQ(symbol->ByteCount, static_cast<int32_t>(bytes));
        std::fill_n(symbol->Text(), bytes, mark);
        entries_.push_back({ref, bytes, mark});
        return ref;
    }
    void Shrink(uint32_t ref, size_t bytes) {
        arena_.ShrinkLatest(ref, bytes);
        for (TEntry& entry : entries_)
            if (entry.Ref == ref && arena_.At(ref)->ByteCount == static_cast<int32_t>(bytes)) entry.Bytes = bytes;
    }
    void ExpectIntact() const {
        for (size_t i = 0; i < entries_.size(); ++i) {
            const TEntry& entry = entries_[i];
            const TkxSymbol* symbol = arena_.At(entry.Ref);
            ASSERT_EQ(symbol->ByteCount, static_cast<int32_t>(entry.Bytes)) << "entry " << i;
            const std::string_view text = symbol->View();
            ASSERT_EQ(text.find_first_not_of(entry.Mark), std::string_view::npos)
                << "entry " << i << " of " << entry.Bytes << " bytes";
        }
    }
    TkxSymbolArena& Arena() { return arena_; }

private:
    struct TEntry {
        uint32_t Ref;
        size_t Bytes;
        char Mark;
    };
    TkxSymbolArena arena_;
    std::vector<TEntry> entries_;
};

TEST(SizesStringTableBlocks, EntriesOfEverySizeKeepTheirBytes) {
    const size_t header = sizeof(TkxSymbol);
    // Entries whose room (header and text) is exactly a block size, or one
    // alignment step beyond it, besides the powers of two.
    std::vector<size_t> sizes;
    for (size_t block : {4 * KiB, 8 * KiB, 512 * KiB, 2 * MiB})
        for (size_t bytes : {block - header - 4, block - header, block - header + 1}) sizes.push_back(bytes);
    for (const TSize& size : SizesAroundPowersOfTwo()) sizes.push_back(size.Bytes);

    // Growing, shrinking, and each size between small entries that leave
    // the block being filled partly used.
    std::vector<size_t> descending = sizes;
    std::sort(descending.rbegin(), descending.rend());
    for (const std::vector<size_t>& order : {sizes, descending}) {
        TArenaFill fill;
        for (size_t bytes : order) {
            fill.Add(bytes);
            fill.Add(3);
        }
        fill.ExpectIntact();
    }
    TArenaFill exact;
    exact.Add(4 * KiB - header);  // fills the first block exactly
    exact.Add(1);
    exact.Add(8 * KiB - header);  // exactly the next block
    exact.Add(2 * MiB - header);  // a whole full-size block of its own
    exact.Add(2 * MiB - header + 4);
    exact.Add(5);
    exact.ExpectIntact();
}

TEST(SizesStringTableBlocks, ShrinkingTheLatestEntryGivesBackOnlyItsOwnRoom) {
    const size_t header = sizeof(TkxSymbol);
    for (size_t ownBlock : {600 * KiB, 2 * MiB - header, 2 * MiB + 1, 4 * MiB + 1}) {
        SCOPED_TRACE(ownBlock);
        TArenaFill fill;
        const uint32_t small = fill.Add(10);
        const uint32_t large = fill.Add(ownBlock);  // a block of its own
        fill.Shrink(large, 7);
        const uint32_t next = fill.Add(10);
        // The next entry lands in the block being filled, right behind the
        // small one: the own block's room is not counted there.
        EXPECT_EQ(reinterpret_cast<const char*>(fill.Arena().At(next)),
                  fill.Arena().At(small)->Text() + 12);
        fill.ExpectIntact();
    }
    // In the block being filled, the room given back is used by the next entry.
    TArenaFill fill;
    const uint32_t first = fill.Add(1000);
    fill.Shrink(first, 3);
    const uint32_t next = fill.Add(8);
    EXPECT_EQ(reinterpret_cast<const char*>(fill.Arena().At(next)), fill.Arena().At(first)->Text() + 4);
    // Only the latest entry shrinks, and never grows.
    fill.Shrink(first, 1);
    fill.Shrink(next, 20);
    fill.ExpectIntact();
    EXPECT_EQ(fill.Arena().At(first)->ByteCount, 3);
    EXPECT_EQ(fill.Arena().At(next)->ByteCount, 8);
}

// Many entries a little larger than the first block, with nothing before
// them to fill the blocks: the blocks grow with them and the table takes
// them all (the references to blocks are few: 8191).
TEST(SizesStringTableBlocks, ManyEntriesLargerThanTheNextBlockFit) {
    TkxSymbolTable table;
    const std::string text(5000, 'p');
    for (int i = 0; i < 9000; ++i) ASSERT_EQ(table.Intern(text + std::to_string(i)), i + 1);
    EXPECT_EQ(table.TextOf(9000), text + "8999");
}

TEST(SizesStringTableBlocks, EntryBeyondTheByteCountIsRefused) {
    TkxSymbolArena arena;
    EXPECT_THROW(arena.Allocate(size_t{INT32_MAX}), EListError);
    EXPECT_THROW(arena.Allocate(size_t{1} << 33), EListError);
    const uint32_t ref = arena.Allocate(7);  // still usable
    EXPECT_EQ(arena.At(ref)->ByteCount, 7);
}

// ---- The memory of recent ids ----

// Texts of one length that differ in a single byte, at the start, the middle
// or the end, get the table's ids, whether or not the quick key sees the byte.
TEST(SizesRecentTextIds, TextsThatDifferInOneByteKeepTheirOwnIds) {
    std::vector<size_t> lengths = {1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 18, 31, 32, 33};
    for (size_t length : {256, 4096, 65536}) lengths.insert(lengths.end(), {length - 1, length, length + 1});
    TkxSymbolTable plain;
    TkxSymbolTable remembered;
    TkxRecentTextIds recent;
    for (int round = 0; round < 2; ++round) {
        for (size_t length : lengths) {
            for (size_t at : {size_t{0}, length / 2, length - 1}) {
                std::string text(length, 'm');
                for (char byte : {'m', 'x', 'y'}) {
                    text[at] = byte;
                    ASSERT_EQ(recent.Intern(remembered, text), plain.Intern(text)) << length << " at " << at;
                }
            }
        }
    }
    EXPECT_EQ(remembered.EntryCount(), plain.EntryCount());
}

// ---- The binary reader's batches ----

// Elements in numbers around the batch of records read ahead (64), each with
// a new text (read inline) and a value used by two elements (from the table
// block, whose entries are taken in batches of 16).
TEST(SizesBinaryBatches, DocumentsOfEveryRecordCountComeBack) {
    for (int children : {1, 31, 32, 33, 34, 63, 64, 65, 66, 127, 128, 129, 4095, 4096, 4097}) {
        SCOPED_TRACE(children);
        std::string source = "<r>";
        for (int i = 0; i < children; ++i) {
            const std::string name = "e" + std::to_string(i % 3);
            source += "<" + name + " a=\"" + std::to_string(i / 2) + "\" b=\"same\">t" + std::to_string(i) + "</" +
                      name + ">";
            if (i % 5 == 0) source += "<!--" + std::to_string(i) + "-->";
        }
        source += "</r>";
        TCheckedDocument doc;
        doc.Load(source);
        TCheckedDocument back;
        back.Load(doc.BinaryForm());
        ASSERT_TRUE(back.Doc.LoadedBinaryForm());
        ASSERT_TRUE(SameBytes(back.Doc.SaveToText(), source));
        ASSERT_TRUE(doc.Problems().empty() && back.Problems().empty());
    }
}

// ---- The end of the source ----

// Taking the last byte ends the data: TakeChar answers it and sets AtEnd, as
// the scans do, whatever the chunk size.
TEST(SizesEndOfSource, TakingTheLastByteEndsTheData) {
    for (int32_t chunkSize : {1, 2, 3, 7, 256}) {
        SCOPED_TRACE(chunkSize);
        TkxStringStream stream("<?xml ab");
        TkxXmlParser reader(stream, chunkSize);
        reader.DetectEncoding();
        ASSERT_TRUE(reader.MatchText("<?xml "));
        EXPECT_EQ(reader.TakeChar(), 'a');
        EXPECT_FALSE(reader.AtEnd());
        EXPECT_EQ(reader.TakeChar(), 'b');
        EXPECT_TRUE(reader.AtEnd());
        EXPECT_EQ(reader.TakeChar(), 0);
    }
}

// Sources cut right after markup starts: TAVO prints what was read and no
// element that was never named; a source that ends right after a complete
// child still reports its parent as cut short.
TEST(SizesEndOfSource, CutSourcesDumpWhatWasRead) {
    struct TCase {
        const char* Source;
        const char* Dump;
        bool CutShort;  // "stream terminated prematurely" is reported
    };
    const TCase cases[] = {
        {"<r>v<a", "Root.r=v\r\n", false},
        {"<r>v<", "Root.r=v\r\n", false},
        {"<r>v</", "Root.r=v\r\n", false},
        {"<r>v<!", "Root.r=v\r\n", false},
        {"<r>v<?", "Root.r=v\r\n", false},
        {"<r><a x='1'/>", "Root.r=\r\nRoot.r.a=\r\nRoot.r->x=[1]\r\n", true},
        {"<r><a/><!--c-->", "Root.r=\r\nRoot.r.a=\r\n", true},
        {"<r><a><b/>", "Root.r=\r\nRoot.r.a=\r\nRoot.r.a.b=\r\n", true},
        {"<r a='1'", "Root.r=\r\nRoot->a=[1]\r\n", false},
        {"<r>v</r>", "Root.r=v\r\n", false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Source);
        bool cutShort = false;
        TQuiddoc doc;
        doc.OnMessage = [&cutShort](TObject*, TkxMessageLevel, const std::string& text) {
            cutShort |= text.rfind("stream terminated prematurely", 0) == 0;
        };
        doc.LoadFromText(c.Source);
        EXPECT_EQ(cutShort, c.CutShort);

        const std::string file = WriteTempFile("cut.xml", c.Source);
        const testing::TRun run = testing::RunTavoOn(file);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, c.Dump);
    }
    // A byte after the declaration that is not a line break stays text.
    TCheckedDocument doc;
    doc.Load("<?xml version=\"1.0\"?>x");
    EXPECT_EQ(doc.Doc.TopLevelNodes().Count(), 2);
}

}  // namespace
}  // namespace quiddoc
