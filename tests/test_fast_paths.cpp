// The writers and the tree dump read names and texts in place for the
// library's own classes; these tests hold them to what the virtual accessors
// give, for the library's classes and for classes derived from them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>

#include "quiddoc/NodeTraits.h"
#include "quiddoc/Quiddoc.h"
#include "quiddoc/text/TextHelpers.h"
#include "quiddoc/text/TextRuns.h"
#include "support/CommandRuns.h"
#include "support/DerivedNodes.h"
#include "support/TempFiles.h"

namespace quiddoc {
namespace {

using testing::MakeDerived;
using testing::TRenamedAttribute;
using testing::TShoutingText;

// Renamed, and its kind says nothing about its class.
class TRenamedElement : public testing::TRenamedElement {
public:
    using testing::TRenamedElement::TRenamedElement;
    // Answering Comment for a class derived from an element means any trait check that trusted the
    // kind would misjudge it, while the casts in the test below go by the real class.
    TkxNodeKind GetKind() const override { return TkxNodeKind::Comment; }
};

TEST(NodeTraits, AgreeWithCastsForEveryClass) {
    TQuiddoc doc;
    // One node for each kind that has a registered class (kinds with none are skipped), then the
    // container and three derived classes that keep their base's kind but override accessors.
    std::vector<std::unique_ptr<TXmlNode>> nodes;
    for (int kind = 0; kind < kNodeKindCount; ++kind)
        if (const TkxNodeClass* nodeClass = NodeClassOfKind(static_cast<TkxNodeKind>(kind)))
            nodes.push_back(nodeClass->Create(&doc));
    nodes.push_back(TkxContainerNode::Create(&doc));
    nodes.push_back(MakeDerived<TRenamedElement>(doc));
    nodes.push_back(MakeDerived<TShoutingText>(doc));
    nodes.push_back(MakeDerived<TRenamedAttribute>(doc));
    // Twice, so the second round answers from the cache.
    for (int round = 0; round < 2; ++round) {
        for (const auto& node : nodes) {
            const TXmlNode* n = node.get();
            SCOPED_TRACE(typeid(*n).name());
            // Each trait must match what dynamic_cast or typeid reports for the same node, in both
            // rounds, so a cached answer cannot drift from the first one.
            EXPECT_EQ(IsContainerNode(n), dynamic_cast<const TkxContainerNode*>(n) != nullptr);
            EXPECT_EQ(IsElementNode(n), dynamic_cast<const TkxElement*>(n) != nullptr);
            EXPECT_EQ(IsCharDataNode(n), dynamic_cast<const TkxCharData*>(n) != nullptr);
            EXPECT_EQ(HasNodeTrait(n, ntWhiteSpace), dynamic_cast<const TkxWhiteSpace*>(n) != nullptr);
            EXPECT_EQ(HasNodeTrait(n, ntCData), dynamic_cast<const TkxCData*>(n) != nullptr);
            EXPECT_EQ(HasNodeTrait(n, ntQuotedText), dynamic_cast<const TkxQuotedText*>(n) != nullptr);
            // The exact traits compare typeid for equality, so TRenamedElement, though it is a
            // TkxElement, must not carry ntExactElement and must not be read in place.
            EXPECT_EQ(HasNodeTrait(n, ntExactElement), typeid(*n) == typeid(TkxElement));
            EXPECT_EQ(HasNodeTrait(n, ntExactAttribute), typeid(*n) == typeid(TkxAttribute));
            EXPECT_EQ(HasNodeTrait(n, ntStockText), typeid(*n) == typeid(TkxCharData) ||
                                                         typeid(*n) == typeid(TkxWhiteSpace) ||
                                                         typeid(*n) == typeid(TkxQuotedText));
        }
    }
    // A null node reports no traits at all rather than failing.
    EXPECT_EQ(NodeTraits(nullptr), 0u);
}

TEST(FastWriters, DerivedClassesAreWrittenThroughTheirOverrides) {
    TQuiddoc doc(nullptr, false, false, true, "root");
    TXmlNode* root = doc.RootElement();
    auto renamed = MakeDerived<TRenamedElement>(doc);
    renamed->SetName("stored");
    auto attribute = MakeDerived<TRenamedAttribute>(doc);
    attribute->SetName("n");
    attribute->SetValue("1");
    renamed->AddAttr(std::move(attribute));
    auto text = MakeDerived<TShoutingText>(doc);
    text->SetValue("quiet");
    renamed->AddSubNode(std::move(text));
    root->AddSubNode(std::move(renamed));
    root->AppendNewSubNode("plain")->SetValue("a<b");
    // The overrides win over the stored values: "stored", "n" and "quiet" come out as "renamed",
    // "other" and "LOUD", while the plain element goes through the stock path and has its <
    // escaped as &lt;.
    EXPECT_EQ(doc.SaveToUtf8Text(), "<root><renamed other=\"1\">LOUD</renamed><plain>a&lt;b</plain></root>");
}

TEST(FastWriters, StoredLineEndsFollowTheLineBreakStyle) {
    struct Case {
        TkxLineBreakStyle style;
        const char* saved;
    };
    // Every stored \n, in element text and in attribute value alike, is saved as the style's line
    // end; with CRLF, "x\ny" becomes "x\r\ny", and with CR it becomes "x\ry".
    const Case cases[] = {
        {lbLF, "<r a=\"x\ny\">\none\n\ntwo\n</r>"},
        {lbCRLF, "<r a=\"x\r\ny\">\r\none\r\n\r\ntwo\r\n</r>"},
        {lbCR, "<r a=\"x\ry\">\rone\r\rtwo\r</r>"},
    };
    for (const Case& c : cases) {
        TQuiddoc doc(nullptr, false, false, true, "r");
        doc.SetLineBreakStyle(c.style);
        doc.RootElement()->SetValue("\none\n\ntwo\n");
        doc.RootElement()->AddNewAttr("a", "x\ny");
        // The style's number tells which case failed.
        EXPECT_EQ(doc.SaveToUtf8Text(), c.saved) << int(c.style);
    }
}

TEST(TextRuns, ResolvedRunsMatchExpandingThenResolving) {
    // The texts cover entities that are cut short, unknown, escaped twice ("&amp;amp;" must
    // resolve once to "&amp;"), split by a line end or left at the end, where a run could break
    // wrongly.
    const char* texts[] = {
        "", "plain", "a\nb", "\n\n", "&amp;&lt;&gt;&apos;&quot;", "&amp;amp;", "&&lt;", "&lt", "x&lt;\n&foo;&#65;",
        "&a\nmp;", "&;", "tail&", "a&b&c;d", "&apos;x\n",
    };
    for (const char* text : texts) {
        for (TkxLineBreakStyle style : {lbLF, lbCRLF, lbCR}) {
            std::string runs;
            ForEachResolvedRun(text, style, [&runs](std::string_view piece) { runs += piece; });
            // However the pieces are cut, joined together they must equal expanding the line ends
            // first and resolving entities second.
            EXPECT_EQ(runs, ResolvePredefinedEntities(ExpandLineEnds(text, style))) << text << " " << int(style);
        }
    }
}

// The dump of a loaded file line for line as the accessors give it.
void AppendLines(TXmlNode* node, const std::string& path, std::string& lines) {
    // Each line ends in \r\n; the node's own line comes first, then its attributes with values in
    // brackets, then its child elements with the path extended by this node's name.
    lines += path + "." + node->GetName() + "=" + node->GetValue() + "\r\n";
    for (int i = 0; i < node->AttrCount(); ++i)
        lines += path + "->" + node->AttrNameAt(i) + "=[" + node->AttrValueAt(i) + "]\r\n";
    for (int i = 0; i < node->ChildElementCount(); ++i)
        AppendLines(node->ChildElementAt(i), path + "." + node->GetName(), lines);
}

TEST(FastDump, TavoPrintsWhatTheAccessorsGive) {
    const std::string file = testing::WriteTempFile(
        "fast-dump.xml",
        "<doc t=\"a &amp; b&#10;c\" q='&quot;x&quot;'>\n"
        "  <v>one &lt;two&gt;\nthree &foo; &#65; &amp;amp;</v>\n"
        "  <c><![CDATA[raw &amp;\nline]]></c>\n"
        "  <e/><e></e><mixed>t<i>u</i>w</mixed>\n"
        "</doc>\n");
    TQuiddoc doc;
    doc.LoadFromFile(file);
    doc.SetWhitespaceMode(wmIndented);
    std::string expected;
    AppendLines(doc.RootElement(), "Root", expected);

    // The tool must exit with 0 and print exactly the dump built from the accessors, byte for
    // byte.
    const testing::TRun run = testing::RunTavoOn(file);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, expected);
    // The value keeps &foo; and &#65; as written and turns &amp;amp; into &amp;, so only
    // predefined entities are resolved, and only once.
    EXPECT_NE(expected.find("three &foo; &#65; &amp;"), std::string::npos) << expected;
}

}  // namespace
}  // namespace quiddoc
