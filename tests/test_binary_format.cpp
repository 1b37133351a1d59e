// The binary XML form byte for byte: header, string table block, string
// references, node records and their nesting, coders, cardinals, and the
// document's binary entry points.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "quiddoc/Quiddoc.h"
#include "support/BinaryFixtures.h"
#include "support/LoadTrace.h"

namespace quiddoc {
namespace {

using testing::Bytes;
using testing::Hex;
using testing::LoadBinary;
using testing::SaveBinary;
using testing::TopLevelShape;
using testing::TLoggedDocument;
using testing::UncodedHeader;

// A document whose only node is the element "a", closing style unset.
const std::string kSingleElement = UncodedHeader() + Bytes({0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x61,
                                                             0x00, 0x10});

// Round trip of the smallest document: 10 header bytes plus 11 record bytes give 21. Reading them
// back restores the single element with its closing style still unset.
TEST(BinaryFormat, SingleElementWritesAndReadsTheExampleBytes) {
    TLoggedDocument writer;
    writer.Doc.RootElement()->SetName("a");
    const std::string bytes = SaveBinary(writer.Doc);
    EXPECT_EQ(Hex(bytes), Hex(kSingleElement));
    EXPECT_EQ(bytes.size(), 21u);
    EXPECT_TRUE(writer.Logged(mlInfo, "total node count: 1"));

    TLoggedDocument reader;
    LoadBinary(reader.Doc, kSingleElement);
    EXPECT_EQ(TopLevelShape(reader.Doc), "a");
    EXPECT_EQ(static_cast<TkxElement*>(reader.Doc.RootElement())->NodeClosingStyle(), csUnset);
    EXPECT_TRUE(reader.Logged(mlInfo, "total node count: 1"));
    EXPECT_TRUE(reader.Failures().empty());
}

TEST(BinaryFormat, EmptyDocumentIsTwelveBytes) {
    TLoggedDocument writer;
    // ResetTo(false, false, false) leaves no top-level node, so the form is the ten-byte header
    // and two more bytes, and the reader ends with zero top-level nodes.
    writer.Doc.ResetTo(false, false, false);
    const std::string bytes = SaveBinary(writer.Doc);
    EXPECT_EQ(Hex(bytes), "24 42 58 4D 02 6E 6F 6E 65 0A 00 10");
    EXPECT_TRUE(writer.Logged(mlInfo, "total node count: 0"));

    TLoggedDocument reader;
    LoadBinary(reader.Doc, bytes);
    EXPECT_EQ(reader.TopLevelCount(), 0);
    EXPECT_TRUE(reader.Logged(mlInfo, "total node count: 0"));
    EXPECT_TRUE(reader.Failures().empty());
}

// "item" is used three times: it becomes id 1 in the table block and each
// use is the one byte 02; "list", used once, stands inline.
TEST(BinaryFormat, SharedStringsGoToTheTableBlockAndSingleUsesInline) {
    TQuiddoc doc;
    // list is named before any item, so it holds id 1 before the save.
    TXmlNode* list = doc.RootElement();
    list->SetName("list");
    for (int i = 0; i < 3; ++i) list->AppendNewSubNode("item");
    const auto* root = static_cast<TkxElement*>(list);
    ASSERT_EQ(root->NameId(), 1);

    TkxBinaryXml codec(&doc);
    codec.SetDocument(&doc);
    TkxFastMemStream stream;
    codec.SaveToStream(stream);
    // Copies exactly Size() bytes out of the memory stream's buffer.
    const std::string bytes(reinterpret_cast<const char*>(stream.Memory()), static_cast<size_t>(stream.Size()));
    const std::string item = Bytes({0x00, 0x00, 0x00, 0x00, 0x02, 0x00});
    EXPECT_EQ(Hex(bytes), Hex(UncodedHeader() + Bytes({0x01, 0x00, 0x04, 'i', 't', 'e', 'm'}) +
                              Bytes({0x00, 0x03, 0x00, 0x00, 0x00, 0x00, 0x04, 'l', 'i', 's', 't', 0x00}) + item +
                              item + item + Bytes({0x10})));

    // The renumbering stays in the document; names read as before.
    EXPECT_EQ(codec.IdRemap(), (std::vector<int32_t>{0, 2, 1}));
    // IdRemap maps old id to new: old 1 (list, one use) becomes 2 and old 2 (item, three uses)
    // becomes 1, and the element keeps its new id.
    EXPECT_EQ(root->NameId(), 2);
    EXPECT_EQ(static_cast<TkxElement*>(list->SubNodeAt(0))->NameId(), 1);
    EXPECT_EQ(TopLevelShape(doc), "list(item,item,item)");
    // Interning an existing string answers its current id, which shows the symbol table itself was
    // renumbered.
    EXPECT_EQ(doc.SymbolTable()->Intern("item"), 1);
}

TEST(BinaryFormat, RecordsNestUnderTheirContainersAndCloseTogether) {
    struct TCase {
        const char* name;
        std::string records;
        const char* shape;
    };
    const std::vector<TCase> cases = {
        // Element "abc" (inline entry, id 1) with two sub-nodes: an attribute
        // named by reference 02 (id 1 again) with the empty value (reference
        // 01), then character data "abc" as its value node; a comment after
        // them is the element's sibling.
        {"two sub-nodes then a sibling",
         Bytes({0x00, 0x02, 0x01, 0x02, 0x00, 0x00, 0x03, 'a', 'b', 'c', 0x00}) + Bytes({0x01, 0x02, 0x01, 0x00}) +
             Bytes({0x02, 0x02}) + Bytes({0x03, 0x01}) + Bytes({0x10}),
         "abc(@abc=,'abc') !"},
        // o holds i, which holds "t": after "t" both close, and n follows on
        // the top level.
        {"nested containers close together",
         Bytes({0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x01, 'o', 0x00}) +
             Bytes({0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x01, 'i', 0x00}) + Bytes({0x02, 0x00, 0x00, 0x01, 't'}) +
             Bytes({0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 'n', 0x00}) + Bytes({0x10}),
         "o(i('t')) n"},
        // A container kind with a sub-node count of 0 is a leaf.
        {"empty declaration is a leaf",
         Bytes({0x06, 0x00, 0x00, 0x00}) + Bytes({0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 'r', 0x00}) +
             Bytes({0x10}),
         "xml r"},
    };
    // Each case is loaded into a fresh document, with the same header and table-block byte ahead
    // of its records.
    for (const TCase& test : cases) {
        TLoggedDocument reader;
        LoadBinary(reader.Doc, UncodedHeader() + Bytes({0x00}) + test.records);
        EXPECT_EQ(TopLevelShape(reader.Doc), test.shape) << test.name;
        EXPECT_TRUE(reader.Failures().empty()) << test.name << ": " << reader.Failures().front();
    }

    // Reloads the first case to check where each record landed. The attribute counts as a head
    // node, the character data gives the element its value, and the comment after the closed
    // element sits on the top level with no parent.
    TLoggedDocument reader;
    LoadBinary(reader.Doc, UncodedHeader() + Bytes({0x00}) + cases[0].records);
    TXmlNode* element = reader.Doc.RootElement();
    EXPECT_EQ(element->HeadNodeCount(), 1);
    EXPECT_EQ(element->GetValue(), "abc");
    EXPECT_EQ(static_cast<TkxElement*>(element)->NameId(), 1);
    EXPECT_EQ(element->SubNodeAt(1)->ParentNode(), element);
    EXPECT_EQ(reader.Doc.TopLevelNodes().NodeAt(1)->ParentNode(), nullptr);
}

TEST(BinaryFormat, HeaderChecks) {
    // The bytes after the ten-byte header, reused behind each altered header.
    const std::string body = kSingleElement.substr(10);
    struct TCase {
        const char* name;
        std::string bytes;
        TkxMessageLevel level;
        const char* message;
        const char* shape;  // of the document afterwards
    };
    // Each failure case must leave the document as it was, with its root name kept; version 1 is
    // only a warning and loads the body.
    const std::vector<TCase> cases = {
        {"fourth signature byte", Bytes({'$', 'B', 'X', 'N', 0x02, 'n', 'o', 'n', 'e', 0x0A}) + body, mlFailure,
         "invalid binary xml stream", "kept"},
        {"version 3", Bytes({'$', 'B', 'X', 'M', 0x03, 'n', 'o', 'n', 'e', 0x0A}) + body, mlFailure,
         "incompatible binary version", "kept"},
        {"coded without decoder", Bytes({'$', 'B', 'X', 'M', 0x02, 'z', 'i', 'p', '!', 0x0A, 0x0B}) + body,
         mlFailure, "OnDecode event unassigned", "kept"},
        {"version 1", Bytes({'$', 'B', 'X', 'M', 0x01, 'n', 'o', 'n', 'e', 0x0A}) + body, mlWarning,
         "loading binary version=1, current version=2", "a"},
    };
    for (const TCase& test : cases) {
        TLoggedDocument reader;
        // A known root name shows whether a failed load changed the document.
        reader.Doc.RootElement()->SetName("kept");
        LoadBinary(reader.Doc, test.bytes);
        EXPECT_TRUE(reader.Logged(test.level, test.message)) << test.name;
        EXPECT_EQ(TopLevelShape(reader.Doc), test.shape) << test.name;
        EXPECT_EQ(reader.Doc.RootElement()->GetName(), test.shape) << test.name;  // the table is untouched too
    }
}

TEST(BinaryFormat, KindSeventeenEndsTheRecordsKeepingEarlierNodes) {
    TLoggedDocument reader;
    // Replaces the final byte of kSingleElement with kind 0x11 (17). The bytes after it are never
    // read as records, and the node already read stays counted.
    LoadBinary(reader.Doc, kSingleElement.substr(0, kSingleElement.size() - 1) + Bytes({0x11, 0x02, 0x01, 0x10}));
    EXPECT_EQ(reader.Failures(), std::vector<std::string>{"unknown element type 17"});
    EXPECT_EQ(TopLevelShape(reader.Doc), "a");
    EXPECT_TRUE(reader.Logged(mlInfo, "total node count: 1"));
}

// Progress: after the string table block, then every 100 nodes.
TEST(BinaryFormat, ProgressEveryHundredNodes) {
    TQuiddoc source;
    // Indices 1 to 249 add 249 sub-nodes, 250 nodes with the root. Progress therefore fires after
    // the table block and at 100 and 200 nodes: three positions.
    for (int i = 1; i < 250; ++i) source.RootElement()->AppendNewSubNode("n");
    const std::string bytes = SaveBinary(source);

    TQuiddoc reader;
    std::vector<int64_t> positions;
    reader.OnStreamProgress = [&](TQuiddoc*, int64_t position) { positions.push_back(position); };
    LoadBinary(reader, bytes);
    ASSERT_EQ(positions.size(), 3u);
    EXPECT_EQ(positions[0], 10 + 4);  // header, then the table block 01 00 01 6E
    // The positions rise, and all of them lie before the end of the data.
    EXPECT_LT(positions[1], positions[2]);
    EXPECT_LT(positions[2], static_cast<int64_t>(bytes.size()));
}

// A coder that reverses the payload bytes.
void Reverse(TStream& source, TStream& target) {
    // Reads Size() bytes, so the source must be at its start; reversing keeps the length, so coded
    // and plain sizes match.
    std::string bytes(static_cast<size_t>(source.Size()), '\0');
    source.ReadBuffer(bytes.data(), source.Size());
    std::reverse(bytes.begin(), bytes.end());
    target.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
}

std::string StreamBytes(TkxFastMemStream& stream) {
    return std::string(reinterpret_cast<const char*>(stream.Memory()), static_cast<size_t>(stream.Size()));
}

TEST(BinaryFormat, CoderEncodesAndDecodesThePayload) {
    TLoggedDocument source;
    source.Doc.LoadFromText("<list a=\"1\"><item>x</item><item>y</item></list>");
    const std::string uncoded = SaveBinary(source.Doc);
    // The payload is everything after the ten-byte header.
    const std::string payload = uncoded.substr(10);

    TkxBinaryXml encoder(&source.Doc);
    encoder.SetDocument(&source.Doc);
    int64_t encodedPlainSize = -1;
    // The writer hands over an empty name and the plain size; the handler fills the coded stream
    // and names its coder with four characters.
    encoder.OnEncode = [&](TStream& plain, TStream& coded, int64_t plainSize, std::string& name) {
        EXPECT_TRUE(name.empty());
        encodedPlainSize = plainSize;
        Reverse(plain, coded);
        name = "rvrs";
    };
    TkxFastMemStream stream;
    encoder.SaveToStream(stream);
    const std::string coded = StreamBytes(stream);
    std::string reversed = payload;
    std::reverse(reversed.begin(), reversed.end());
    // Below 128 a packed cardinal is one byte, so the expected form is the header, one size byte,
    // then the reversed payload.
    ASSERT_LT(payload.size(), 128u);  // the plain size is one cardinal byte
    EXPECT_EQ(Hex(coded), Hex(Bytes({'$', 'B', 'X', 'M', 0x02, 'r', 'v', 'r', 's', 0x0A}) +
                              Bytes({static_cast<int>(payload.size())}) + reversed));
    EXPECT_EQ(encodedPlainSize, static_cast<int64_t>(payload.size()));

    TLoggedDocument reader;
    TkxBinaryXml decoder(&reader.Doc);
    decoder.SetDocument(&reader.Doc);
    int64_t decodedPlainSize = -1;
    // The decoder sees the stored name and may rename it; the log then reports the name it
    // returns.
    decoder.OnDecode = [&](TStream& codedPayload, TStream& plain, int64_t plainSize, std::string& name) {
        EXPECT_EQ(name, "rvrs");
        decodedPlainSize = plainSize;
        Reverse(codedPayload, plain);
        name = "back";
    };
    stream.SetPosition(0);
    decoder.LoadFromStream(stream);
    EXPECT_EQ(decodedPlainSize, static_cast<int64_t>(payload.size()));
    // The log carries the name the decoder set; reversing keeps the length, so the compressed and
    // plain sizes both equal the payload size.
    EXPECT_TRUE(reader.Logged(mlInfo, "coder name: back, compressed size: " + std::to_string(payload.size()) +
                                          ", plain size: " + std::to_string(payload.size())));
    EXPECT_EQ(reader.Doc.SaveToUtf8Text(), source.Doc.SaveToUtf8Text());
    EXPECT_TRUE(reader.Failures().empty());
}

TEST(BinaryFormat, CoderNameOfAnotherLengthKeepsTheUncodedForm) {
    // Names of 0, 3 and 5 characters: none is 4 long, so the writer falls back to the uncoded
    // bytes and reports the length.
    for (const std::string returned : {"", "zip", "bzip2"}) {
        TLoggedDocument source;
        source.Doc.RootElement()->SetName("a");
        TkxBinaryXml encoder(&source.Doc);
        encoder.SetDocument(&source.Doc);
        encoder.OnEncode = [&](TStream& plain, TStream& coded, int64_t, std::string& name) {
            Reverse(plain, coded);
            name = returned;
        };
        TkxFastMemStream stream;
        encoder.SaveToStream(stream);
        EXPECT_EQ(Hex(StreamBytes(stream)), Hex(kSingleElement)) << returned;
        // No coded bytes remain past the uncoded form; the stream ends where writing stopped.
        EXPECT_EQ(stream.Position(), stream.Size());
        EXPECT_EQ(source.Failures(), std::vector<std::string>{"coder name length <> 4"}) << returned;
    }
}

TEST(BinaryFormat, DocumentClearsTheCoderUnlessBinaryIsUnavailable) {
    for (bool unavailable : {false, true}) {
        TLoggedDocument holder;
        holder.Doc.SetBinaryUnavailable(unavailable);
        TkxBinaryXml codec(&holder.Doc);
        codec.OnDecode = [](TStream&, TStream&, int64_t, std::string&) {};
        codec.OnEncode = [](TStream&, TStream&, int64_t, std::string&) {};
        // When binary is available, the document binds itself and clears both handlers; otherwise
        // it keeps them and warns.
        holder.Doc.PrepareBinaryCodec(codec);
        EXPECT_EQ(codec.Document(), &holder.Doc);
        EXPECT_EQ(static_cast<bool>(codec.OnDecode), unavailable);
        EXPECT_EQ(static_cast<bool>(codec.OnEncode), unavailable);
        EXPECT_EQ(holder.Logged(mlWarning, "binary method not available (check compiler defines)"), unavailable);
    }
}

TEST(BinaryFormat, TextLoadRecognisesTheSignature) {
    TLoggedDocument reader;
    // Text loading spots the binary signature and reads the records instead of parsing XML.
    reader.Doc.LoadFromText(kSingleElement);
    EXPECT_EQ(TopLevelShape(reader.Doc), "a");
    EXPECT_TRUE(reader.Failures().empty());
}

TEST(BinaryFormat, BinaryStreamLoadTakesTheEncodingOfTheDeclaration) {
    TQuiddoc source;
    source.LoadFromText("<?xml version=\"1.0\" encoding=\"windows-1252\"?><r/>");
    const std::string bytes = SaveBinary(source);

    TQuiddoc reader;
    // A fresh document starts at UTF-8. The binary form carries the declaration, so loading
    // switches the stream encoding to ANSI with code page 1252.
    ASSERT_EQ(reader.StreamEncoding(), teUtf8);
    LoadBinary(reader, bytes);
    EXPECT_EQ(reader.StreamEncoding(), teAnsi);
    EXPECT_EQ(reader.StreamCodePage(), 1252);
}

// A text node that reports a kind chosen by the test.
class TMislabelledText : public TkxCharData {
public:
    // Takes the kind to report, so the writer can be given a node whose class and kind disagree.
    TMislabelledText(TQuiddoc* document, TkxNodeKind kind) : TkxCharData(document), kind_(kind) {}
    TkxNodeKind GetKind() const override { return kind_; }

private:
    TkxNodeKind kind_;
};

TEST(BinaryFormat, WriterReportsNodesThatDoNotFitTheirKind) {
    // Reported as an element: a complete record of neutral fields keeps the
    // records after it readable.
    TLoggedDocument writer;
    writer.Doc.RootElement()->SetName("r");
    // A character-data node reporting Element: the writer logs the mismatch but still writes a
    // full element record. That record reads back as an element with an empty name.
    writer.Doc.RootElement()->AddSubNode(std::make_unique<TMislabelledText>(&writer.Doc, TkxNodeKind::Element));
    writer.Doc.RootElement()->AppendNewSubNode("after");
    const std::string bytes = SaveBinary(writer.Doc);
    EXPECT_EQ(writer.Failures(), std::vector<std::string>{"wrong element type"});
    TLoggedDocument reader;
    LoadBinary(reader.Doc, bytes);
    EXPECT_EQ(TopLevelShape(reader.Doc), "r(,after)");
    EXPECT_TRUE(reader.Failures().empty());

    // A kind above 16: only the kind is written, and a reader stops there.
    TLoggedDocument stray;
    stray.Doc.RootElement()->SetName("r");
    // Error kind: the writer warns and writes only the kind. The reader meets it as type 17 and
    // stops, keeping r.
    auto text = std::make_unique<TMislabelledText>(&stray.Doc, TkxNodeKind::Error);
    text->SetValue("odd");
    stray.Doc.RootElement()->AddSubNode(std::move(text));
    const std::string strayBytes = SaveBinary(stray.Doc);
    EXPECT_TRUE(stray.Logged(mlWarning, "unknown Error \"Error\""));
    TLoggedDocument strayReader;
    LoadBinary(strayReader.Doc, strayBytes);
    EXPECT_EQ(strayReader.Failures().front(), "unknown element type 17");
    EXPECT_EQ(TopLevelShape(strayReader.Doc), "r");
}

TEST(BinaryFormat, PackedCardinals) {
    struct TCase {
        uint32_t value;
        std::string bytes;
    };
    // Seven bits per byte, lowest first, with the high bit set on all but the last. For example,
    // 300 is 2·128 + 44, so it becomes 0xAC (44 with the high bit) then 0x02.
    const std::vector<TCase> cases = {
        {0, Bytes({0x00})},
        {127, Bytes({0x7F})},
        {128, Bytes({0x80, 0x01})},
        {300, Bytes({0xAC, 0x02})},
        {16384, Bytes({0x80, 0x80, 0x01})},
        {268435455, Bytes({0xFF, 0xFF, 0xFF, 0x7F})},
        {268435456, Bytes({0x80, 0x80, 0x80, 0x80, 0x01})},
        {4294967295u, Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0x0F})},
    };
    for (const TCase& test : cases) {
        TkxFastMemStream stream;
        WritePackedCardinal(stream, test.value);
        EXPECT_EQ(Hex(StreamBytes(stream)), Hex(test.bytes)) << test.value;
        stream.SetPosition(0);
        EXPECT_EQ(ReadPackedCardinal(stream), test.value);
        // Reading back consumes every written byte.
        EXPECT_EQ(stream.Position(), stream.Size());
    }
    // Each malformed input must raise EFilerError: a sixth byte, a fifth byte above 0x0F that
    // would pass 32 bits, a set high bit with nothing after it, and no byte at all.
    for (const std::string& malformed : {Bytes({0x80, 0x80, 0x80, 0x80, 0x80, 0x01}),
                                         Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0x1F}), Bytes({0x80}), Bytes({})}) {
        TkxStringStream stream(malformed);
        try {
            ReadPackedCardinal(stream);
            ADD_FAILURE() << Hex(malformed);
        } catch (const EFilerError& e) {
            EXPECT_STREQ(e.what(), "invalid cardinal reader");
        }
    }
}

TEST(BinaryFormat, StreamTextReadsNoMoreThanTheStreamHolds) {
    TkxStringStream stream("abcdef");
    // Counts at or below zero read nothing. A count beyond the data reads only what is left, so
    // after abcd the huge count gives ef and the stream is then spent.
    EXPECT_EQ(ReadStreamText(stream, 0), "");
    EXPECT_EQ(ReadStreamText(stream, -3), "");
    EXPECT_EQ(ReadStreamText(stream, 4), "abcd");
    EXPECT_EQ(ReadStreamText(stream, int64_t{1} << 40), "ef");
    EXPECT_EQ(ReadStreamText(stream, 1), "");

    TkxFastMemStream target;
    // Writing the empty text adds no bytes.
    WriteStreamText(target, "");
    EXPECT_EQ(target.Size(), 0);
    WriteStreamText(target, "xy");
    EXPECT_EQ(StreamBytes(target), "xy");
}

}  // namespace
}  // namespace quiddoc
