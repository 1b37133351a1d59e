// Loading documents: the top-level loop, the choice of text or binary, the
// encoding a declaration selects, the end-tag mending pass and whitespace
// stripping.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "kxStringTable/kxStringTable.h"
#include "platform/Exceptions.h"
#include "quiddoc/ClosedNameList.h"
#include "quiddoc/DocumentInternals.h"
#include "quiddoc/Quiddoc.h"
#include "quiddoc/reading/EndTagMending.h"
#include "support/LoadTrace.h"
#include "support/ParamNames.h"

using namespace quiddoc;
using quiddoc::testing::Shape;
using quiddoc::testing::TTracedDocument;

namespace {

std::string Utf16LE(std::u16string_view text) {
    std::string bytes = "\xFF\xFE";
    for (char16_t unit : text) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

// Records the binary loads instead of decoding them.
class TBinaryRecordingDocument : public TQuiddoc {
public:
    // Instead of decoding, copies all Size() bytes from the start of Memory(), whatever the
    // position, and notes the position it was handed, so tests can check which bytes and which
    // starting point the loader passed on.
    void LoadFromBinaryStream(TkxFastMemStream& stream) override {
        ++BinaryLoads;
        BinaryBytes.assign(reinterpret_cast<const char*>(stream.Memory()), static_cast<size_t>(stream.Size()));
        BinaryPosition = stream.Position();
    }
    int BinaryLoads = 0;
    std::string BinaryBytes;
    // Stays -1 until a binary load has been recorded.
    int64_t BinaryPosition = -1;
};

// A string stream that fails once reading reaches `failAt`.
class TFailingStream : public TkxStringStream {
public:
    TFailingStream(std::string_view text, int64_t failAt) : TkxStringStream(text), failAt_(failAt) {}
    // Throws once the position has reached failAt_, and otherwise shortens the request so a read
    // never crosses that point; with failAt_ 600 and position 590, a 4096-byte read returns 10
    // bytes and the next call throws.
    int64_t Read(void* buffer, int64_t count) override {
        if (Position() >= failAt_) throw EReadError("Stream read error");
        return TkxStringStream::Read(buffer, std::min(count, failAt_ - Position()));
    }

private:
    int64_t failAt_;
};

// ---- The top-level loop ----

struct TTopLevelCase {
    // Becomes the test name through the name generator passed to the instantiation.
    const char* name;
    std::string text;
    TkxWhitespaceMode mode;
    // Runs the mending pass after loading; the cases with this set show whether the pass's
    // "correctly closed" message appears.
    bool mend;
    // The expected TopLevelShape string: quoted entries are texts, bare names are elements, and
    // parentheses hold sub-nodes.
    const char* shape;
    std::vector<std::string> messages;
};

class TopLevel : public ::testing::TestWithParam<TTopLevelCase> {};

TEST_P(TopLevel, ReadsNodesUntilTheEndOrAnUnreadableTag) {
    const TTopLevelCase& c = GetParam();
    // The whitespace mode and the mend flag are given to the traced document before anything is
    // read.
    TTracedDocument traced(c.mode, c.mend);
    traced.Load(c.text);
    EXPECT_EQ(traced.TopLevelShape(), c.shape);
    EXPECT_EQ(traced.Messages(), c.messages);
}

// In IllegalMarkup the loop stops at "<!x", so "<b/>" is never read and only a and the line break
// remain. The two mending cases differ only by the trailing "<!x>", which shows that mending runs
// only after a load reaches the end.
INSTANTIATE_TEST_SUITE_P(
    Cases, TopLevel,
    ::testing::Values(
        TTopLevelCase{"LineBreakBeforeTheElementKept", "\n<a/>", wmAsRead, false, "'\n' a", {}},
        TTopLevelCase{"LineBreakBeforeTheElementTrimmed", "\n<a/>", wmIndented, false, "a", {}},
        TTopLevelCase{"TextAroundTheRootKeptEscaped", "x & y <a/> z\n", wmAsRead, false, "'x &amp; y ' a ' z\n'", {}},
        TTopLevelCase{"TextAroundTheRootTrimmed", "x & y <a/> z\n", wmPlain, false, "'x &amp; y' a 'z'", {}},
        TTopLevelCase{"IllegalMarkup",
                      "<a/>\n<!x><b/>",
                      wmAsRead,
                      false,
                      "a '\n'",
                      {"fail reader: illegal tag (\"x\") at pos 8", "warn doc: illegal tag (\"<\") at pos 8"}},
        TTopLevelCase{"LessThanAtTheEnd", "<a/>\n<", wmAsRead, false, "a '\n'", {"warn doc: illegal tag (\"<\") at pos 6"}},
        TTopLevelCase{"EndTagAfterTheRoot",
                      "<a></a></b><c/>",
                      wmAsRead,
                      false,
                      "a",
                      {"warn doc: unsupported tag (\"EndTag\") at pos 9"}},
        TTopLevelCase{"MendingAfterAFullLoad",
                      "<r><a>t</r>",
                      wmAsRead,
                      true,
                      "r(a,'t')",
                      {"warn a: begin and end tag mismatch: \"a\" and \"r\" at line 0 (pos 11)",
                       "hint a: parent0 = \"r\", this endtag = \"r\": maybe \"a\" should be closed",
                       "warn r: level mismatch between subnode \"a\" and endnode \"r\" at line 0 (pos 11)",
                       "info doc: correctly closed node \"a\" at pos 0"}},
        TTopLevelCase{"NoMendingAfterAnUnreadableTag",
                      "<r><a>t</r><!x>",
                      wmAsRead,
                      true,
                      "r(a('t'))",
                      {"warn a: begin and end tag mismatch: \"a\" and \"r\" at line 0 (pos 11)",
                       "hint a: parent0 = \"r\", this endtag = \"r\": maybe \"a\" should be closed",
                       "warn r: level mismatch between subnode \"a\" and endnode \"r\" at line 0 (pos 11)",
                       "fail reader: illegal tag (\"x\") at pos 14", "warn doc: illegal tag (\"<\") at pos 14"}},
        // The listed root has no parent to take its content.
        TTopLevelCase{"ListedRootKeepsItsContent",
                      "<r><r>1</r>t</>",
                      wmAsRead,
                      true,
                      "r(r,'1','t')",
                      {"warn r: begin and end tag mismatch: \"r\" and \"\" at line 0 (pos 15)",
                       "hint r: parent0 = \"\", this endtag = \"\": maybe \"r\" should be closed",
                       "info doc: correctly closed node \"r\" at pos 0"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The loop's text node is created already holding ' '. Progress is reported after the element, at
// 5 (the length of " <a/>"), and at the end, at 13 (1 + 4 + 8 bytes). The comment is created as
// "!" and completes as "!c" once its text is read.
TEST(TopLevel, EventsOfLoopMadeTextAndOfNodes) {
    TTracedDocument traced;
    std::vector<std::string> events;
    traced.Doc.OnNodeCreated = [&](TQuiddoc*, TXmlNode* node) { events.push_back("created " + Shape(node)); };
    traced.Doc.OnNodeComplete = [&](TQuiddoc*, TXmlNode* node) { events.push_back("complete " + Shape(node)); };
    traced.Doc.OnStreamProgress = [&](TQuiddoc*, int64_t pos) { events.push_back("progress " + std::to_string(pos)); };
    traced.Load(" <a/><!--c-->");
    EXPECT_EQ(events, (std::vector<std::string>{"created ' '", "complete ' '", "created a", "progress 5", "complete a",
                                                 "created !", "complete !c", "progress 13"}));
}

// The handler raises the flag when a completes, so b and c are never read. The second load, run
// without the handler, reads all three, which shows the flag does not carry over.
TEST(TopLevel, StopLoadingEndsTheLoopAfterTheNodeInHand) {
    TTracedDocument traced;
    traced.Doc.OnNodeComplete = [](TQuiddoc* doc, TXmlNode* node) {
        if (node->GetName() == "a") doc->SetStopLoading(true);
    };
    traced.Load("<a/><b/><c/>");
    EXPECT_EQ(traced.TopLevelShape(), "a");
    traced.Doc.OnNodeComplete = nullptr;
    traced.Load("<a/><b/><c/>");  // every load starts with StopLoading cleared
    EXPECT_EQ(traced.TopLevelShape(), "a b c");
}

// The handler still sees "!x" complete before it is dropped. The nested "!y" stays in a, and one
// info message is logged for the single top-level comment.
TEST(TopLevel, DropCommentsOnParseRemovesTopLevelCommentsOnly) {
    TTracedDocument traced;
    traced.Doc.SetDropCommentsOnParse(true);
    std::vector<std::string> events;
    traced.Doc.OnNodeComplete = [&](TQuiddoc*, TXmlNode* node) { events.push_back(Shape(node)); };
    traced.Load("<!--x--><a><!--y--></a>");
    EXPECT_EQ(traced.TopLevelShape(), "a(!y)");
    EXPECT_EQ(events, (std::vector<std::string>{"!x", "!y", "a(!y)"}));
    EXPECT_EQ(traced.Messages(), (std::vector<std::string>{"info doc: option DropCommentsOnParse is true, deleting comment"}));
}

// The second load removes the first root, and the name "first" with it, from the symbol table,
// which is why FindId returns -1.
TEST(TopLevel, ALoadReplacesTheWholeContent) {
    TTracedDocument traced;
    traced.Load("<first x=\"1\"/>");
    traced.Load("<second/>");
    EXPECT_EQ(traced.TopLevelShape(), "second");
    EXPECT_EQ(traced.Doc.SymbolTable()->FindId("first"), -1);
}

// ---- Source encoding ----

struct TEncodingCase {
    const char* name;
    std::string bytes;
    TkxTextEncoding encoding;
    // The expected StreamCodePage: a declared encoding maps to its code page, and 0 is expected
    // when a mark decided the encoding or when there is no declaration.
    int32_t codePage;
    bool hasBom;
    const char* value;  // of the root element
    std::vector<std::string> messages;
};

class SourceEncoding : public ::testing::TestWithParam<TEncodingCase> {};

// Each case checks the root's value as UTF-8 together with the encoding, code page and
// byte-order-mark flag the document reports afterwards.
TEST_P(SourceEncoding, FollowsTheDeclarationUnlessAMarkDecided) {
    const TEncodingCase& c = GetParam();
    TTracedDocument traced;
    traced.Load(c.bytes);
    ASSERT_NE(traced.Root(), nullptr);
    EXPECT_EQ(traced.Root()->GetValue(), c.value);
    EXPECT_EQ(traced.Doc.StreamEncoding(), c.encoding);
    EXPECT_EQ(traced.Doc.StreamCodePage(), c.codePage);
    EXPECT_EQ(traced.Doc.StreamSignature().HasBom, c.hasBom);
    EXPECT_EQ(traced.Messages(), c.messages);
}

// In DeclaredLatin1 the single byte E9 is read as Latin-1 and comes back as the UTF-8 pair C3 A9.
// In the mark cases the declared name is still logged, but the code page stays 0 and the encoding
// follows the mark.
INSTANTIATE_TEST_SUITE_P(
    Cases, SourceEncoding,
    ::testing::Values(
        TEncodingCase{"DeclaredLatin1",
                      "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\xE9</a>",
                      teAnsi,
                      28591,
                      false,
                      "\xC3\xA9",
                      {"info doc: declaration with encoding \"ISO-8859-1\" and codepage 28591"}},
        TEncodingCase{"DeclarationWithoutEncoding",
                      "<?xml version=\"1.0\"?><a>\xC3\xA9</a>",
                      teUtf8,
                      65001,
                      false,
                      "\xC3\xA9",
                      {"info doc: declaration with encoding \"\" and codepage 65001"}},
        TEncodingCase{"Utf8MarkOutranksTheDeclaration",
                      "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\xC3\xA9</a>",
                      teUtf8,
                      0,
                      true,
                      "\xC3\xA9",
                      {"info reader: BOM with encoding utf-8",
                       "info doc: declaration with encoding \"ISO-8859-1\" and codepage 0"}},
        TEncodingCase{"Utf16MarkOutranksTheDeclaration",
                      Utf16LE(u"<?xml version=\"1.0\"?><a>\u00E9</a>"),
                      teUtf16LE,
                      0,
                      true,
                      "\xC3\xA9",
                      {"info reader: BOM with encoding utf-16",
                       "info doc: declaration with encoding \"\" and codepage 0"}},
        TEncodingCase{"NoDeclaration", "<a>\xC3\xA9</a>", teUtf8, 0, false, "\xC3\xA9", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Streams and files ----

TEST(LoadFromStream, EmptyStreamGivesNoNodes) {
    // An empty source leaves no nodes and the encoding at teAnsi with code page 0. It reports
    // progress once, at 0, and logs a warning for the premature end.
    TTracedDocument traced;
    std::vector<int64_t> progress;
    traced.Doc.OnStreamProgress = [&](TQuiddoc*, int64_t pos) { progress.push_back(pos); };
    traced.Load("");
    EXPECT_EQ(traced.Doc.TopLevelNodes().Count(), 0);
    EXPECT_EQ(traced.Doc.StreamEncoding(), teAnsi);
    EXPECT_EQ(traced.Doc.StreamCodePage(), 0);
    EXPECT_EQ(progress, std::vector<int64_t>{0});
    EXPECT_EQ(traced.Messages(), (std::vector<std::string>{"warn reader: stream terminated prematurely at pos 0"}));
}

// The three sources are 4, 3 and 2 bytes long, all too short for the binary check, so each is read
// as text; "ab" becomes one top-level text and leaves no root element.
TEST(LoadFromStream, SourcesOfOneToFourBytesAreRead) {
    TQuiddoc doc;
    doc.LoadFromText("<a/>");
    ASSERT_NE(doc.RootElement(), nullptr);
    EXPECT_EQ(doc.RootElement()->GetName(), "a");

    doc.LoadFromText("<a>");  // the element is kept; its end is missing
    ASSERT_NE(doc.RootElement(), nullptr);
    EXPECT_EQ(doc.RootElement()->GetName(), "a");

    doc.LoadFromText("ab");
    EXPECT_EQ(doc.RootElement(), nullptr);
    ASSERT_EQ(doc.TopLevelNodes().Count(), 1);
    EXPECT_EQ(doc.TopLevelNodes().FirstItem()->GetValue(), "ab");
}

// Exactly four bytes matching the signature are still read as text. With six bytes the binary
// reader is taken and receives all six.
TEST(LoadFromStream, BinarySignatureNeedsMoreThanFourBytes) {
    TBinaryRecordingDocument doc;
    doc.LoadFromText("$BXM");
    EXPECT_EQ(doc.BinaryLoads, 0);
    ASSERT_EQ(doc.TopLevelNodes().Count(), 1);
    EXPECT_EQ(doc.TopLevelNodes().FirstItem()->GetValue(), "$BXM");

    doc.LoadFromText("$BXM\x01\x02");
    EXPECT_EQ(doc.BinaryLoads, 1);
    EXPECT_EQ(doc.BinaryBytes, "$BXM\x01\x02");
}

// The text reader starts at the stream's position, so "garbage" is skipped. The binary reader is
// handed the whole stream from position 0, including "junk", and progress is reported once, at 13,
// the stream's size.
TEST(LoadFromStream, ReadsTextFromThePositionAndBinaryFromTheStart) {
    TQuiddoc doc;
    TkxStringStream text("garbage<a>x</a>");
    text.SetPosition(7);
    doc.LoadFromStream(text);
    ASSERT_NE(doc.RootElement(), nullptr);
    EXPECT_EQ(doc.RootElement()->GetValue(), "x");

    TBinaryRecordingDocument binaryDoc;
    std::vector<int64_t> progress;
    binaryDoc.OnStreamProgress = [&](TQuiddoc*, int64_t pos) { progress.push_back(pos); };
    TkxStringStream binary("junk$BXM12345");
    binary.SetPosition(4);
    binaryDoc.LoadFromStream(binary);
    EXPECT_EQ(binaryDoc.BinaryBytes, "junk$BXM12345");
    EXPECT_EQ(binaryDoc.BinaryPosition, 0);
    EXPECT_EQ(progress, std::vector<int64_t>{13});
}

// The text is 3 + 200 * 7 = 1403 bytes, and the stream fails at byte 600, after at most (600 - 3)
// / 7 = 85 whole items. What was read stays in the document, the last progress report equals the
// full size, and no closed-name list is left behind.
TEST(LoadFromStream, AFailingStreamKeepsWhatWasReadAndReportsProgress) {
    std::string text = "<r>";
    for (int i = 0; i < 200; ++i) text += "<item/>";
    TQuiddoc doc;
    doc.SetStreamEncoding(teUtf16LE);
    std::vector<int64_t> progress;
    doc.OnStreamProgress = [&](TQuiddoc*, int64_t pos) { progress.push_back(pos); };
    TFailingStream stream(text, 600);
    EXPECT_THROW(doc.LoadFromStream(stream), EReadError);
    ASSERT_NE(doc.RootElement(), nullptr);
    EXPECT_GT(doc.RootElement()->ChildElementCount(), 50);
    EXPECT_EQ(progress.back(), static_cast<int64_t>(text.size()));
    EXPECT_EQ(doc.StreamEncoding(), teUtf16LE);  // unchanged by a failed load
    EXPECT_EQ(internal::TkxDocumentInternals::ClosedNameList(doc), nullptr);
}

// The file holds CRLF line breaks; the loaded value is compared as CRLF, as the existing note
// explains.
TEST(LoadFromFile, ReadsTheFileAndReportsAMissingOne) {
    const std::string path = ::testing::TempDir() + "quiddoc_loading_test.xml";
    std::ofstream(path, std::ios::binary) << "<?xml version=\"1.0\"?>\r\n<a>x\r\ny</a>";
    TQuiddoc doc;
    doc.LoadFromFile(path);
    ASSERT_NE(doc.RootElement(), nullptr);
    EXPECT_EQ(doc.RootElement()->GetValue(), "x\r\ny");  // read as LF, given back in lbCRLF
    std::remove(path.c_str());

    // The error message must begin with the quoted path; rfind with position 0 is a prefix check.
    try {
        doc.LoadFromFile(path);
        FAIL() << "no failure raised";
    } catch (const EFileOpenError& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Cannot open file \"" + path + "\". ", 0), 0u) << e.what();
    }
    EXPECT_EQ(doc.RootElement()->GetValue(), "x\r\ny");  // unchanged
}

// ---- Mending pass ----

// The pass as first described: one node at a time, each sub-node detached
// and inserted behind the node.
void MendOneByOne(TQuiddoc& doc, const TkxClosedNameList& names) {
    // Serves as the reference for MendClosedElements, visiting nodes in document order. A node is
    // handled only when it has a parent and its name is in the list.
    for (TXmlNode* node = doc.FirstNode(); node; node = doc.NextNode(node)) {
        TXmlNode* parent = node->ParentNode();
        if (!parent || !names.Contains(node->GetName())) continue;
        const int index = parent->IndexOfSubNode(node);
        bool moved = false;
        // Moves the sub-nodes from the last one down to the first after the heads, each to index +
        // 1, so they keep their order behind the node. For example, with one head, sub-nodes [h,
        // x, y] give the parent the sequence node, x, y, and h stays with the node.
        for (int i = node->SubNodeCount() - 1; i >= node->HeadNodeCount(); --i) {
            parent->InsertSubNode(index + 1, node->DetachSubNode(node->SubNodeAt(i)));
            moved = true;
        }
        // The message is logged only when at least one sub-node moved.
        if (moved) doc.EmitMessage(&doc, mlInfo, "correctly closed node \"" + node->GetName() + "\" at pos 0");
    }
}

// Shape plus every container's head count, value index and parent links.
std::string Layout(const TQuiddoc& doc) {
    // Every top-level shape comes first, then a walk over all nodes. Any sub-node whose parent
    // link does not point back adds "[bad parent]", and each container adds its name, head count,
    // value index and value, so moves that break bookkeeping show up as a difference.
    std::string layout;
    for (const TXmlNode* node : doc.TopLevelNodes()) layout += Shape(node) + " ";
    for (const TXmlNode* node = doc.FirstNode(); node; node = doc.NextNode(node)) {
        for (int i = 0; i < node->SubNodeCount(); ++i)
            if (node->SubNodeAt(i)->ParentNode() != node) layout += "[bad parent]";
        if (auto* container = dynamic_cast<const TkxContainerNode*>(node))
            layout += "|" + node->GetName() + ":" + std::to_string(container->HeadCount()) + "," +
                      std::to_string(container->ValueIndex()) + "=" + node->GetValue();
    }
    return layout;
}

struct TMendCase {
    const char* text;
    // Both passes receive the same list; the second case lists "B" while the text uses "b".
    std::vector<const char*> names;
};

class MendingPass : public ::testing::TestWithParam<TMendCase> {};

// The reference load must log nothing, so every message compared comes from mending. The pass
// under test must match the reference's layout and messages, and it must log at least one message.
TEST_P(MendingPass, LaysOutTreesAsMovingOneNodeAtATimeWould) {
    const TMendCase& c = GetParam();
    TkxClosedNameList names;
    for (const char* name : c.names) names.Add(name);
    TTracedDocument expected;
    TTracedDocument actual;
    expected.Load(c.text);
    actual.Load(c.text);
    ASSERT_TRUE(expected.Messages().empty());
    MendOneByOne(expected.Doc, names);
    MendClosedElements(actual.Doc, names);
    EXPECT_EQ(Layout(actual.Doc), Layout(expected.Doc));
    EXPECT_EQ(actual.Messages(), expected.Messages());
    EXPECT_FALSE(actual.Messages().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MendingPass,
    ::testing::Values(TMendCase{"<r><b>1<b>2<c>3</c></b>4</b><x><b>5</b></x>6</r>", {"b"}},
                      TMendCase{"<r a=\"1\">v<b x=\"y\">w<c/>z</b><c><b/>t</c>u</r>", {"B", "c"}},
                      TMendCase{"<r><r>1<q><r>2</r></q></r>3</r>", {"r"}},
                      TMendCase{"<r><a><b><c>deep</c></b></a><a>x</a></r>", {"a", "b", "c"}}),
    [](const auto& info) { return quiddoc::testing::ReadableParamName(info.index, info.param.text); });

// ---- Whitespace stripping ----

TEST(StripWhitespace, TrimsTextAndDropsWhitespaceAndTopLevelText) {
    // The load keeps whitespace between attributes and around nodes, shown as "_". Switching to
    // wmPlain drops those nodes, trims plain text ("  t&  " becomes "t&"), leaves quoted text
    // alone, and keeps two heads and the value "v".
    TTracedDocument traced;
    traced.Load("<?xml version=\"1.0\"?>\n<!--top-->\n<a x=\"1\"  y=\"2\"> <!-- c --> v <b/> </a>\n<?pi z?>\n");
    TXmlNode* a = traced.Root();
    a->AddSubNode(TkxCharData::CreateWithNameAndValue(&traced.Doc, "", "  t&  "));
    auto quoted = TkxQuotedText::Create(&traced.Doc);
    quoted->SetValue(" q ");
    a->AddSubNode(std::move(quoted));
    ASSERT_EQ(Shape(a), "a(@x=1,_,@y=2,_,! c ,_,'v',_,b,_,'  t&amp;  ',QuotedText)");

    traced.Doc.SetWhitespaceMode(wmPlain);
    EXPECT_EQ(traced.TopLevelShape(), "xml(@version=1.0) a(@x=1,@y=2,! c ,'v',b,'t&amp;',QuotedText)");
    EXPECT_EQ(a->SubNodeAt(a->SubNodeCount() - 1)->GetValue(), " q ");  // only plain text is trimmed
    auto* container = dynamic_cast<TkxContainerNode*>(a);
    EXPECT_EQ(container->HeadCount(), 2);
    EXPECT_EQ(a->GetValue(), "v");
    EXPECT_EQ(traced.Doc.WhitespaceMode(), wmPlain);
}

// Setting the mode strips text already in the tree: " \t " trims to nothing and is removed, while
// the already empty text stays, and the value still resolves to "v".
TEST(StripWhitespace, TextTrimmedToNothingGoesAndTheValueFollows) {
    TTracedDocument traced;
    traced.Load("<a><b/>v</a>");
    TXmlNode* a = traced.Root();
    a->InsertSubNode(0, TkxCharData::CreateWithNameAndValue(&traced.Doc, "", " \t "));
    a->InsertSubNode(0, TkxCharData::Create(&traced.Doc));  // empty: nothing to trim, stays
    traced.Doc.SetWhitespaceMode(wmIndented);
    EXPECT_EQ(Shape(a), "a('',b,'v')");
    EXPECT_EQ(a->GetValue(), "v");
}

}  // namespace
