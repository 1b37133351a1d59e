// Saving in UTF-8 appends straight into the XML writer; every other target
// writes piece by piece through the stream. Both must give the same bytes,
// the same progress positions and the same 256-byte hand-overs, whatever the
// layout options and node classes; classes derived from the library's are
// written with their own answers.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kxStreams/StringStream.h"
#include "platform/Stream.h"
#include "quiddoc/Quiddoc.h"
#include "support/DerivedNodes.h"
#include "support/DocumentGenerator.h"

namespace quiddoc {
namespace {

// Target that keeps every write, to see how the writer hands bytes over.
class TRecordingStream : public TStream {
public:
    int64_t Read(void*, int64_t) override { return 0; }
    int64_t Write(const void* buffer, int64_t count) override {
        writes.push_back(count);
        bytes.append(static_cast<const char*>(buffer), static_cast<size_t>(count));
        return count;
    }
    int64_t Seek(int64_t, TSeekOrigin) override { return static_cast<int64_t>(bytes.size()); }

    std::vector<int64_t> writes;
    std::string bytes;
};

// One element with many children, each with attributes, whitespace head
// nodes, text with line ends, and nested elements: longer than the stretches
// the writer looks ahead over, at both levels.
std::string WideDocument() {
    std::string text = "<?xml version=\"1.0\"?>\n<!-- lead -->\n<list kind='wide'>\n";
    for (int i = 0; i < 90; ++i) {
        const std::string n = std::to_string(i);
        text += "  <item id=\"" + n + "\"\n        note='a &amp; b'  empty=\"\">";
        for (int k = 0; k < 30; ++k) text += "<v k=\"" + std::to_string(k) + "\">t" + n + "\nline</v>";
        text += "<e/><e></e><![CDATA[raw <&>\n]]><!-- c --><?pi data?>tail &lt;" + n + "</item>\n";
    }
    return text + "</list>\n";
}

std::vector<std::string> SampleDocuments() {
    std::vector<std::string> texts = {WideDocument(),
                                      "<a>\n  <b x='1'>\n    <c>t</c>\n  </b>\n  mixed<d/>\n</a>",
                                      "<r  a = \"1\"\tb='2'/>"};
    testing::TDocumentShape shape;
    for (uint64_t seed = 1; seed <= 6; ++seed) texts.push_back(testing::GenerateXmlDocument(seed, shape));
    return texts;
}

struct TLayout {
    TkxWhitespaceMode mode;
    TkxLineBreakStyle lineBreak;
    TkxClosingStyle closing;
};

const TLayout kLayouts[] = {
    {wmAsRead, lbLF, csUnset},        {wmAsRead, lbCRLF, csUnset},     {wmAsRead, lbCR, csSelfClose},
    {wmPlain, lbCRLF, csEndTag},      {wmIndented, lbCRLF, csUnset},   {wmIndented, lbLF, csSelfClose},
    {wmIndented, lbCR, csEndTag},
};

void Apply(TQuiddoc& doc, const TLayout& layout) {
    doc.SetWhitespaceMode(layout.mode);
    doc.SetLineBreakStyle(layout.lineBreak);
    doc.SetClosingStyle(layout.closing);
}

std::vector<int64_t> ProgressOf(TQuiddoc& doc, TkxTextEncoding encoding) {
    std::vector<int64_t> positions;
    doc.OnStreamProgress = [&positions](TQuiddoc*, int64_t position) { positions.push_back(position); };
    doc.SetStreamEncoding(encoding);
    TRecordingStream target;
    doc.SaveToStream(target);
    doc.OnStreamProgress = nullptr;
    return positions;
}

TEST(SavePaths, DirectUtf8SaveMatchesThePieceByPieceWrites) {
    for (const std::string& text : SampleDocuments()) {
        for (const TLayout& layout : kLayouts) {
            SCOPED_TRACE(text.substr(0, 60) + " mode " + std::to_string(layout.mode) + " lb " +
                         std::to_string(layout.lineBreak) + " cs " + std::to_string(layout.closing));
            TQuiddoc doc;
            doc.LoadFromText(text);
            Apply(doc, layout);
            doc.SetStreamEncoding(teUtf8);
            const std::string piecewise = doc.SaveToUtf8Text();  // a string stream: no direct path
            ASSERT_FALSE(piecewise.empty());
            EXPECT_EQ(doc.SaveToText(), piecewise);
            // The UTF-16 writer takes the same pieces and converts them.
            doc.SetStreamEncoding(teUtf16LE);
            EXPECT_EQ(doc.SaveToText(), "\xFF\xFE" + std::string(reinterpret_cast<const char*>(
                                                                     Utf8TextToWide(piecewise).data()),
                                                                 2 * Utf8TextToWide(piecewise).size()));
        }
    }
}

TEST(SavePaths, ProgressPositionsAreTheSameInEveryEncoding) {
    TQuiddoc doc;
    doc.LoadFromText(WideDocument());
    for (const TLayout& layout : {kLayouts[1], kLayouts[4]}) {
        Apply(doc, layout);
        const std::vector<int64_t> direct = ProgressOf(doc, teUtf8);
        // One per attribute value and per element, plus the first and the last.
        ASSERT_GT(direct.size(), 90u * 33u);
        EXPECT_EQ(direct.front(), 0);
        EXPECT_EQ(direct.back(), static_cast<int64_t>(doc.SaveToUtf8Text().size()));
        EXPECT_EQ(ProgressOf(doc, teAnsi), direct);
        // UTF-16 counts its byte-order mark among the bytes taken (all but
        // the first report, which is 0).
        std::vector<int64_t> afterMark = direct;
        for (size_t i = 1; i < afterMark.size(); ++i) afterMark[i] += 2;
        EXPECT_EQ(ProgressOf(doc, teUtf16BE), afterMark);
    }
}

TEST(SavePaths, TargetGetsWholeChunksOfTheDirectWrites) {
    TQuiddoc doc;
    doc.LoadFromText(WideDocument());
    doc.SetStreamEncoding(teUtf8);
    TRecordingStream target;
    doc.SaveToStream(target);
    EXPECT_EQ(target.bytes, doc.SaveToUtf8Text());
    ASSERT_GT(target.writes.size(), 2u);
    for (size_t i = 0; i + 1 < target.writes.size(); ++i) ASSERT_EQ(target.writes[i], 256) << i;
    EXPECT_GT(target.writes.back(), 0);
    EXPECT_LE(target.writes.back(), 256);
}

class TLoudText : public testing::TShoutingText {
public:
    using testing::TShoutingText::TShoutingText;
    std::string IndentPrefix() const override { return "[i]"; }
};

class TTaggedElement : public TkxElement {
public:
    using TkxElement::TkxElement;
    std::string GetName() const override { return "tagged"; }
    std::string ReadableLineBreak() const override { return "|"; }
};

using testing::MakeDerived;
using TOtherAttribute = testing::TRenamedAttribute;

TEST(SavePaths, DerivedClassesKeepTheirOverridesInTheDirectPath) {
    TQuiddoc doc(nullptr, false, false, true, "root");
    doc.SetStreamEncoding(teUtf8);
    TXmlNode* root = doc.RootElement();
    root->AppendNewSubNode("first")->SetValue("1");
    // A derived text among plain children of a plain element.
    root->AddSubNode(MakeDerived<TLoudText>(doc));
    auto tagged = MakeDerived<TTaggedElement>(doc);
    tagged->SetName("stored");
    auto attribute = MakeDerived<TOtherAttribute>(doc);
    attribute->SetName("n");
    attribute->SetValue("v");
    tagged->AddAttr(std::move(attribute));
    tagged->AppendNewSubNode("inner")->SetValue("x");
    tagged->AddSubNode(MakeDerived<TLoudText>(doc));
    root->AddSubNode(std::move(tagged));

    const std::string expected =
        "<root><first>1</first>[i]LOUD<tagged other=\"v\">|<inner>x</inner>[i]LOUD|</tagged>|</root>";
    EXPECT_EQ(doc.SaveToUtf8Text(), expected);
    EXPECT_EQ(doc.SaveToText(), expected);
}

// Renamed, and its kind says nothing about its class: it is still written
// as an element.
class TMislabelledElement : public testing::TRenamedElement {
public:
    using testing::TRenamedElement::TRenamedElement;
    TkxNodeKind GetKind() const override { return TkxNodeKind::Comment; }
};

TEST(SavePaths, DerivedClassesAreWrittenByClassNotByKind) {
    TQuiddoc doc(nullptr, false, false, true, "root");
    TXmlNode* root = doc.RootElement();
    auto renamed = MakeDerived<TMislabelledElement>(doc);
    renamed->SetName("stored");
    auto attribute = MakeDerived<TOtherAttribute>(doc);
    attribute->SetName("n");
    attribute->SetValue("1");
    renamed->AddAttr(std::move(attribute));
    auto text = MakeDerived<testing::TShoutingText>(doc);
    text->SetValue("quiet");
    renamed->AddSubNode(std::move(text));
    root->AddSubNode(std::move(renamed));
    root->AppendNewSubNode("plain")->SetValue("a<b");
    EXPECT_EQ(doc.SaveToUtf8Text(), "<root><renamed other=\"1\">LOUD</renamed><plain>a&lt;b</plain></root>");
}

// Classes that write themselves: the writer calls their WriteTo wherever
// they stand, and the base form they call writes its sub-nodes in order.
class TWrappedElement : public TkxElement {
public:
    using TkxElement::TkxElement;
    void WriteTo(TStream& stream) const override {
        WriteText(stream, "[");
        TkxElement::WriteTo(stream);
        WriteText(stream, "]");
    }
};

class TFixedText : public TkxCharData {
public:
    using TkxCharData::TkxCharData;
    void WriteTo(TStream& stream) const override { WriteText(stream, "fixed"); }
};

class TFixedAttribute : public TkxAttribute {
public:
    using TkxAttribute::TkxAttribute;
    void WriteTo(TStream& stream) const override { WriteText(stream, "k='v'"); }
};

TEST(SavePaths, ClassesThatWriteThemselvesAreAskedInPlace) {
    TQuiddoc doc(nullptr, false, false, true, "root");
    doc.SetStreamEncoding(teUtf8);
    auto wrapped = MakeDerived<TWrappedElement>(doc);
    wrapped->SetName("w");
    wrapped->AddAttr(MakeDerived<TFixedAttribute>(doc));
    wrapped->AddNewAttr("a", "1");
    wrapped->AppendNewSubNode("in")->SetValue("x");
    wrapped->AddSubNode(MakeDerived<TFixedText>(doc));
    doc.RootElement()->AddSubNode(std::move(wrapped));
    doc.RootElement()->AddSubNode(MakeDerived<TFixedText>(doc));
    const std::string expected = "<root>[<w k='v' a=\"1\"><in>x</in>fixed</w>]fixed</root>";
    EXPECT_EQ(doc.SaveToUtf8Text(), expected);
    EXPECT_EQ(doc.SaveToText(), expected);
}

TEST(SavePaths, StoredLineEndsFollowTheLineBreakStyle) {
    struct Case {
        TkxLineBreakStyle style;
        const char* saved;
    };
    const Case cases[] = {
        {lbLF, "<r a=\"x\ny\">\none\n\ntwo\n</r>"},
        {lbCRLF, "<r a=\"x\r\ny\">\r\none\r\n\r\ntwo\r\n</r>"},
        {lbCR, "<r a=\"x\ry\">\rone\r\rtwo\r</r>"},
    };
    for (const Case& c : cases) {
        TQuiddoc doc(nullptr, false, false, true, "r");
        doc.SetLineBreakStyle(c.style);
        doc.SetStreamEncoding(teUtf8);
        doc.RootElement()->SetValue("\none\n\ntwo\n");
        doc.RootElement()->AddNewAttr("a", "x\ny");
        EXPECT_EQ(doc.SaveToUtf8Text(), c.saved) << int(c.style);
        EXPECT_EQ(doc.SaveToText(), c.saved) << int(c.style);
    }
}

TEST(SavePaths, DeepNestingIsWrittenWithoutRecursion) {
    constexpr int kDepth = 50000;
    std::string text;
    for (int i = 0; i < kDepth; ++i) text += "<d a=\"1\">";
    text += "x";
    for (int i = 0; i < kDepth; ++i) text += "</d>";
    TQuiddoc doc;
    doc.LoadFromText(text);
    doc.SetStreamEncoding(teUtf8);
    EXPECT_EQ(doc.SaveToText(), text);
}

}  // namespace
}  // namespace quiddoc
