// NameView / ValueView: the same texts as GetName / GetValue, read in place
// where the class keeps them as stored and built in the scratch otherwise.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "quiddoc/NodeTraits.h"
#include "quiddoc/Quiddoc.h"
#include "support/DerivedNodes.h"

namespace quiddoc {
namespace {

using testing::MakeDerived;
using testing::MakeSealedWithHiddenChild;
using testing::TShoutingText;

class TRenamedElement : public testing::TRenamedElement {
public:
    using testing::TRenamedElement::TRenamedElement;
    std::string GetValue() const override { return "overridden"; }
};

// Pre-order through the virtual sub-node operations only.
void CollectPreOrder(TXmlNode* node, std::vector<TXmlNode*>& out) {
    out.push_back(node);
    for (int i = 0; i < node->SubNodeCount(); ++i) CollectPreOrder(node->SubNodeAt(i), out);
}

bool PointsInto(std::string_view view, const std::string& scratch) {
    return !view.empty() && view.data() >= scratch.data() && view.data() < scratch.data() + scratch.size();
}

// Every node of a loaded document answers the same through both ways.
TEST(NodeViews, AgreeWithGetNameAndGetValueOnEveryNode) {
    for (TkxLineBreakStyle style : {lbLF, lbCRLF, lbCR}) {
        TQuiddoc doc;
        doc.SetLineBreakStyle(style);
        doc.LoadFromText(
            "<?xml version=\"1.0\"?>\n<!DOCTYPE r [<!ELEMENT r ANY><!ENTITY e \"v\">]>\n"
            "<r a=\"x &amp; y\" b='two\nlines'>\n  <p>plain</p><q>a&lt;b\nc &foo; &#65;</q>"
            "<c><![CDATA[ raw\n&amp; ]]></c><!-- note --><?pi data?><e/>tail &gt;</r>\n");
        std::string scratch;
        int nodes = 0;
        for (TXmlNode* node = doc.FirstNode(); node; node = doc.NextNode(node), ++nodes) {
            SCOPED_TRACE(node->KindName());
            EXPECT_EQ(node->NameView(scratch), node->GetName());
            EXPECT_EQ(node->ValueView(scratch), node->GetValue());
        }
        EXPECT_GT(nodes, 15);
    }
}

// Values of each size class, plain or with a reference or a line break at
// either end, and line ends with indentation, as element text and as
// attribute value: ValueView answers
// GetValue's text under every line-break style, and a plain one (no '&', no
// line break to expand) in place.
TEST(NodeViews, ValuesOfEverySizeAgreeWithGetValue) {
    const std::string marks[] = {"", "&amp;", "&#65;", "\n"};
    std::string body = "<r>";
    for (size_t size : {size_t{0}, size_t{1}, size_t{15}, size_t{16}, size_t{17}, size_t{4095}, size_t{4096},
                        size_t{4097}, (size_t{1} << 20) - 1, size_t{1} << 20, (size_t{1} << 20) + 1}) {
        for (const std::string& mark : marks) {
            const std::string filler(size, 'x');
            for (const std::string& text : {mark + filler, filler + mark})
                body += "<v a=\"" + text + "\">" + text + "</v>";
        }
    }
    // Whitespace of one line end and indentation, at and across the longest
    // indentation read without a copy, and near misses of that shape.
    std::vector<std::string> blanks = {"\n \n", "\n\t", " \n", "\n x", "\n\n"};
    for (size_t indent : {0, 1, 7, 8, 9, 63, 64, 65, 200}) blanks.push_back("\n" + std::string(indent, ' '));
    for (const std::string& text : blanks) body += "<v a=\"" + text + "\">" + text + "<e/>" + text + "</v>";
    body += "</r>";
    const bool inPlace = !ReferencePathsForced();
    for (TkxLineBreakStyle style : {lbLF, lbCRLF, lbCR}) {
        TQuiddoc doc;
        doc.SetLineBreakStyle(style);
        doc.LoadFromText(body);
        std::string scratch;
        int values = 0;
        for (TXmlNode* node = doc.FirstNode(); node; node = doc.NextNode(node)) {
            const std::string expected = node->GetValue();
            const std::string_view view = node->ValueView(scratch);
            ASSERT_EQ(view, expected) << node->KindName() << " of " << expected.size() << " bytes, style "
                                      << int(style);
            const bool plain = expected.find_first_of("&\r\nA") == std::string::npos;
            if (inPlace && plain) {
                EXPECT_FALSE(PointsInto(view, scratch)) << expected.size() << " bytes";
            }
            ++values;
        }
        EXPECT_GT(values, 200);
    }
}

TEST(NodeViews, PlainTextsAreNotCopiedAndOthersUseTheScratch) {
    if (ReferencePathsForced()) GTEST_SKIP() << "the reference path copies every text";
    TQuiddoc doc;
    doc.LoadFromText("<r><p n=\"v\">plain</p><q>a&amp;b</q></r>");
    TXmlNode* p = doc.RootElement()->ChildElementAt(0);
    TXmlNode* q = doc.RootElement()->ChildElementAt(1);
    std::string scratch = "unchanged";
    EXPECT_EQ(p->NameView(scratch), "p");
    EXPECT_EQ(p->ValueView(scratch), "plain");
    EXPECT_EQ(p->AttrAt(0)->NameView(scratch), "n");
    EXPECT_EQ(p->AttrAt(0)->ValueView(scratch), "v");
    EXPECT_EQ(scratch, "unchanged");
    const std::string_view resolved = q->ValueView(scratch);
    EXPECT_EQ(resolved, "a&b");
    EXPECT_TRUE(PointsInto(resolved, scratch));
    EXPECT_EQ(doc.RootElement()->ValueView(scratch), "");  // no value node
}

TEST(NodeViews, DerivedClassesAnswerThroughTheirOverrides) {
    TQuiddoc doc(nullptr, false, false, true, "root");
    auto renamed = MakeDerived<TRenamedElement>(doc);
    renamed->SetName("stored");
    TXmlNode* element = renamed.get();
    doc.RootElement()->AddSubNode(std::move(renamed));
    auto text = MakeDerived<TShoutingText>(doc);
    text->SetValue("quiet");
    TXmlNode* shouting = text.get();
    doc.RootElement()->AddSubNode(std::move(text));
    std::string scratch;
    EXPECT_EQ(element->NameView(scratch), "renamed");
    EXPECT_EQ(element->ValueView(scratch), "overridden");
    EXPECT_EQ(shouting->ValueView(scratch), "LOUD");
}

// NextNode steps through the library's classes by their lists and through
// other classes by their operations; both give plain pre-order.
TEST(NodeWalk, NextNodeIsPreOrderForStockAndDerivedClasses) {
    TQuiddoc doc;
    doc.LoadFromText("<?xml version=\"1.0\"?><!--c--><r a=\"1\"> <p b=\"2\">t<q/></p><s>u</s></r><!--end-->");
    TXmlNode* root = doc.RootElement();
    root->InsertSubNode(2, MakeSealedWithHiddenChild(doc));
    root->ChildElementAt(0)->AppendNewSubNode("last");

    std::vector<TXmlNode*> expected;
    for (TXmlNode* top : doc.TopLevelNodes()) CollectPreOrder(top, expected);
    std::vector<TXmlNode*> walked;
    for (TXmlNode* node = doc.FirstNode(); node; node = doc.NextNode(node)) walked.push_back(node);
    EXPECT_EQ(walked, expected);
    EXPECT_EQ(expected.size(), 14u);
}

}  // namespace
}  // namespace quiddoc
