// Reading elements: start tags, attributes, text runs and values, end tags
// and their recovery, and deep nesting.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quiddoc/ClosedNameList.h"
#include "quiddoc/DocumentInternals.h"
#include "quiddoc/Quiddoc.h"
#include "support/LoadTrace.h"
#include "support/MessageLog.h"
#include "support/NodeFixtures.h"
#include "support/ParamNames.h"

using namespace quiddoc;
using quiddoc::testing::Shape;
using quiddoc::testing::TTracedDocument;

namespace {

// Gives null for nodes that are not containers, so the expectations that follow fail rather than
// reading past a wrong kind.
TkxContainerNode* AsContainer(TXmlNode* node) { return dynamic_cast<TkxContainerNode*>(node); }

// ---- Values and text runs ----

struct TValueCase {
    const char* text;
    TkxWhitespaceMode mode;
    const char* shape;
    const char* value;
};

// Each case loads one text in one whitespace mode and checks the root's sub-node shape and its
// value.
class ElementValue : public ::testing::TestWithParam<TValueCase> {};

TEST_P(ElementValue, TextRunsBecomeNodesAndTheFirstCoreIsTheValue) {
    const TValueCase& c = GetParam();
    // The mode decides which blank runs become nodes.
    TTracedDocument traced(c.mode);
    traced.Load(c.text);
    EXPECT_EQ(Shape(traced.Root()), c.shape);
    EXPECT_EQ(traced.Root()->GetValue(), c.value);
    EXPECT_TRUE(traced.Messages().empty()) << traced.Messages().front();
}

// In the shapes, "_" is a blank run, quotes mark text, brackets mark CDATA and @ an attribute. The
// value comes from the first text or CDATA, even after a child element. It is decoded ("x & y"),
// while the node keeps "&amp;". wmIndented and wmPlain trim blanks from the text.
INSTANTIATE_TEST_SUITE_P(
    Cases, ElementValue,
    ::testing::Values(TValueCase{"<a>  text  </a>", wmAsRead, "a(_,'text',_)", "text"},
                      TValueCase{"<a>  text  </a>", wmIndented, "a('text')", "text"},
                      TValueCase{"<a> </a>", wmPlain, "a", ""},
                      TValueCase{"<a> </a>", wmAsRead, "a(_)", ""},
                      TValueCase{"<a>x &amp; y</a>", wmAsRead, "a('x &amp; y')", "x & y"},
                      TValueCase{"<a><![CDATA[1]]>2</a>", wmAsRead, "a([1],'2')", "1"},
                      TValueCase{"<a>2<![CDATA[1]]></a>", wmAsRead, "a('2',[1])", "2"},
                      TValueCase{"<a><b/>tail</a>", wmAsRead, "a(b,'tail')", "tail"},
                      TValueCase{"<a>first<b/>second</a>", wmAsRead, "a('first',b,'second')", "first"},
                      TValueCase{"<a x=\"1\">\n t\n<b/></a>", wmPlain, "a(@x=1,'t',b)", "t"}),
    [](const auto& info) { return quiddoc::testing::ReadableParamName(info.index, info.param.text); });

// Attributes x and y take sub-nodes 0 and 1 (head count 2), b takes 2, and the text "v" sits at 3.
// Only b and c count as child elements.
TEST(ElementValue, ValueIndexAndHeadCountAreFinalAfterTheParse) {
    TTracedDocument traced(wmPlain);
    traced.Load("<a x=\"1\" y=\"2\"><b/>v<c/></a>");
    auto* a = AsContainer(traced.Root());
    EXPECT_EQ(a->HeadCount(), 2);
    EXPECT_EQ(a->ValueIndex(), 3);
    EXPECT_EQ(a->ChildElementCount(), 2);
}

// ---- Start tags ----

struct TStartTagCase {
    const char* text;
    const char* shape;
    TkxClosingStyle closing;  // of the element a
    const char* written;      // a written back (closing style csUnset)
    std::vector<std::string> messages;
};

// Each case reads a start tag, then checks the shape, messages, the closing style found on a, and
// how a writes back.
class StartTag : public ::testing::TestWithParam<TStartTagCase> {};

TEST_P(StartTag, IsReadWithItsMessages) {
    const TStartTagCase& c = GetParam();
    TTracedDocument traced;
    // With csUnset as the document style, each element is written back in the style recorded on
    // it.
    traced.Doc.SetClosingStyle(csUnset);
    traced.Load(c.text);
    EXPECT_EQ(Shape(traced.Root()), c.shape);
    EXPECT_EQ(traced.Messages(), c.messages);
    // Some texts wrap a in r, so a is either the root or r's first child element.
    TXmlNode* a = traced.Root()->GetName() == "a" ? traced.Root() : traced.Root()->ChildElementAt(0);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(AsContainer(a)->NodeClosingStyle(), c.closing);
    EXPECT_EQ(quiddoc::testing::WrittenForm(*a), c.written);
}

// A single space before "/>" is the default and leaves no node; two spaces keep a blank node and
// give a hint. Attributes with no space between them are written back with one. A stray quote
// becomes part of an attribute name. A broken "/>" or "?>" leaves a unset, and the ">" becomes
// text of r.
INSTANTIATE_TEST_SUITE_P(
    Cases, StartTag,
    ::testing::Values(
        TStartTagCase{"<a/>\n", "a", csSelfClose, "<a/>", {}},
        TStartTagCase{"<a />\n", "a", csSelfClose, "<a/>", {}},
        TStartTagCase{"<a  />\n", "a(_)", csSelfClose, "<a  />", {"hint a: non-default chardata at line 0 (pos 5)"}},
        TStartTagCase{"<a\n\tx=\"1\"/>",
                      "a(_,@x=1)",
                      csSelfClose,
                      "<a\n\tx=\"1\"/>",
                      {"hint a: non-default chardata at line 1 (pos 5)"}},
        TStartTagCase{"<a x=\"1\"y=\"2\"></a>", "a(@x=1,@y=2)", csEndTag, "<a x=\"1\" y=\"2\"></a>", {}},
        TStartTagCase{"<a x = '1' y=\"&lt;\"></a>", "a(@x=1,@y=<)", csEndTag, "<a x='1' y=\"&lt;\"></a>", {}},
        TStartTagCase{"<a \"x\" y=\"1\"/>",
                      "a(@x\" y=1)",
                      csSelfClose,
                      "<a x\" y=\"1\"/>",
                      {"warn a: illegal quote at pos 4"}},
        TStartTagCase{"<r><a/ ></r>",
                      "r(a,'>')",
                      csUnset,
                      "<a></a>",
                      {"warn a: illegal end tag (\" \") at line 0 (streampos 7)"}},
        TStartTagCase{"<r><a x=\"1\"?></r>",
                      "r(a(@x=1),'>')",
                      csUnset,
                      "<a x=\"1\"></a>",
                      {"warn a: illegal end tag (\"?\") at line 0 (streampos 12)"}}),
    [](const auto& info) { return quiddoc::testing::ReadableParamName(info.index, info.param.text); });

// The attribute read before the source ended stays on a. Offset 12 is the length of "<r><a x=\"1\"
// ". Both a and the still-open r report.
TEST(StartTag, SourceEndingInsideTheTagKeepsWhatWasRead) {
    TTracedDocument traced;
    traced.Load("<r><a x=\"1\" ");
    EXPECT_EQ(Shape(traced.Root()), "r(a(@x=1))");
    EXPECT_EQ(traced.Messages(), (std::vector<std::string>{"warn a: illegal end tag (\"\") at line 0 (streampos 12)",
                                                         "fail r: stream terminated prematurely at pos 12"}));
}

// ---- End tags ----

// Reading appends its new nodes directly to the library's own classes; a
// class that changes AddSubNode or AddAttr still gets every node through them.
TEST(StartTag, ReadingAddsThroughTheOperationsOfADerivedClass) {
    // Counts every attribute and sub-node that reading adds through the overridable operations.
    class TCountingElement : public TkxElement {
    public:
        using TkxElement::TkxElement;
        int AddSubNode(std::unique_ptr<TXmlNode> node) override {
            ++subNodesAdded;
            return TkxElement::AddSubNode(std::move(node));
        }
        void AddAttr(std::unique_ptr<TXmlNode> attribute) override {
            ++attributesAdded;
            TkxElement::AddAttr(std::move(attribute));
        }
        int subNodesAdded = 0;
        int attributesAdded = 0;
    };
    // The text starts at the element name, and the same text is given to a stock TkxElement for
    // comparison.
    const char* const text = "x a='1'  b='2'>t<c/> </x>";
    TQuiddoc doc;
    quiddoc::testing::TTextReader source(text, doc);
    std::unique_ptr<TCountingElement> element(new (&doc) TCountingElement(&doc));
    element->Parse(source.Reader);
    quiddoc::testing::TTextReader stockSource(text, doc);
    auto stock = TkxElement::Create(&doc);
    stock->Parse(stockSource.Reader);

    EXPECT_EQ(Shape(element.get()), Shape(stock.get()));
    EXPECT_EQ(element->HeadCount(), stock->HeadCount());
    // Both attributes went through AddAttr.
    EXPECT_EQ(element->attributesAdded, 2);
    // The blanks in the tag, the text, c and the blank after it.
    EXPECT_EQ(element->subNodesAdded, 4);
    // The 4 sub-nodes plus the 2 attributes make 6, so attributes are counted among the sub-nodes.
    EXPECT_EQ(element->SubNodeCount(), 6);
}

// A blank before ">" in the end tag is accepted. Closing r trims its list to its 6 entries.
TEST(EndTag, ClosesItsElementAndReleasesSpareRoom) {
    TTracedDocument traced;
    traced.Load("<r><a/><b/><c/><d/><e/><f/></r >");
    auto* r = AsContainer(traced.Root());
    EXPECT_EQ(r->NodeClosingStyle(), csEndTag);
    EXPECT_EQ(r->SubNodes().Capacity(), r->SubNodeCount());
    EXPECT_TRUE(traced.Messages().empty());
}

struct TMismatchCase {
    const char* name;
    const char* text;
    bool mend;
    const char* shape;
    std::vector<std::string> messages;
};

class EndTagMismatch : public ::testing::TestWithParam<TMismatchCase> {};

TEST_P(EndTagMismatch, IsReportedAndRecoveredInOrder) {
    const TMismatchCase& c = GetParam();
    // The second argument switches MendEndTags on or off for the case.
    TTracedDocument traced(wmAsRead, c.mend);
    traced.Load(c.text);
    EXPECT_EQ(traced.TopLevelShape(), c.shape);
    EXPECT_EQ(traced.Messages(), c.messages);
}

// Messages read "level name: text". Without mending, a wrong end tag closes the open element and
// each level above it warns in turn. With mending, misplaced nodes move up to an ancestor and are
// listed for a pass after the load. End tags left over at the top level are reported as
// unsupported, and illegal markup inside an element ends it, its rest becoming escaped text.
INSTANTIATE_TEST_SUITE_P(
    Cases, EndTagMismatch,
    ::testing::Values(
        TMismatchCase{"WrongNameClosesTheElement",
                      "<a><b>x</b></c>",
                      false,
                      "a(b('x'))",
                      {"warn a: begin and end tag mismatch: \"a\" and \"c\" at line 0 (pos 15)"}},
        TMismatchCase{"AncestorClosedWithoutMending",
                      "<r><a><b><c></a></r>",
                      false,
                      "r(a(b(c)))",
                      {"warn c: begin and end tag mismatch: \"c\" and \"a\" at line 0 (pos 16)",
                       "warn b: begin and end tag mismatch: \"b\" and \"r\" at line 0 (pos 20)",
                       "fail a: stream terminated prematurely at pos 20",
                       "warn r: level mismatch between subnode \"a\" and endnode \"nil\" at line 0 (pos 20)"}},
        TMismatchCase{"AncestorClosedWithMending",
                      "<r><a><b><c></a></r>",
                      true,
                      "r(a(b,c))",
                      {"warn c: begin and end tag mismatch: \"c\" and \"a\" at line 0 (pos 16)",
                       "info c: moving node \"c\" from parent \"b\" to grandparent \"a\"",
                       "hint c: parent1 = \"a\", this endtag = \"a\": maybe \"c\" should be closed",
                       "warn b: level mismatch between subnode \"c\" and endnode \"a\" at line 0 (pos 16)",
                       "warn a: level mismatch between subnode \"b\" and endnode \"a\" at line 0 (pos 16)"}},
        // b is listed: after the load its content moves out behind it.
        TMismatchCase{"MendingPassMovesContentOut",
                      "<r><a><b>x<c/></a></r>",
                      true,
                      "r(a(b,'x',c))",
                      {"warn b: begin and end tag mismatch: \"b\" and \"a\" at line 0 (pos 18)",
                       "hint b: parent0 = \"a\", this endtag = \"a\": maybe \"b\" should be closed",
                       "warn a: level mismatch between subnode \"b\" and endnode \"a\" at line 0 (pos 18)",
                       "info doc: correctly closed node \"b\" at pos 0"}},
        // No ancestor is named x: c climbs as far as it can, under the root.
        TMismatchCase{"NoAncestorMatches",
                      "<r><a><c></x></a>",
                      true,
                      "r(a,c)",
                      {"warn c: begin and end tag mismatch: \"c\" and \"x\" at line 0 (pos 13)",
                       "info c: moving node \"c\" from parent \"a\" to grandparent \"r\"",
                       "warn a: level mismatch between subnode \"c\" and endnode \"r\" at line 0 (pos 13)",
                       "warn r: level mismatch between subnode \"a\" and endnode \"r\" at line 0 (pos 13)",
                       "warn doc: unsupported tag (\"EndTag\") at pos 15"}},
        TMismatchCase{"IllegalMarkupInsideAnElement",
                      "<a><?xml version=\"1.0\"?></a>",
                      false,
                      "a ' version=&quot;1.0&quot;?&gt;'",
                      {"warn a: illegal tag (\"Declaration\") at pos 8", "warn doc: unsupported tag (\"EndTag\") at pos 26"}},
        TMismatchCase{"IllegalMarkupInANestedElement",
                      "<r><a><!DOCTYPE x></a></r>",
                      false,
                      "r(a) ' x&gt;'",
                      {"warn a: illegal tag (\"DocType\") at pos 15",
                       "warn r: level mismatch between subnode \"a\" and endnode \"nil\" at line 0 (pos 15)",
                       "warn doc: unsupported tag (\"EndTag\") at pos 20"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EndTagMismatch, RecoveryListsTheNamesForTheMendingPass) {
    TTracedDocument traced(wmAsRead, true);
    std::vector<std::string> listed;
    // The list is read while r completes, which is the last moment of the load when it still
    // exists.
    traced.Doc.OnNodeComplete = [&](TQuiddoc* doc, TXmlNode* node) {
        const TkxClosedNameList* names = internal::TkxDocumentInternals::ClosedNameList(*doc);
        if (node->GetName() == "r" && names)
            for (int i = 0; i < names->Count(); ++i) listed.push_back(names->NameAt(i));
    };
    traced.Load("<r><a><b><c></a></r>");
    // Both names that recovery moved or left open are listed, sorted.
    EXPECT_EQ(listed, (std::vector<std::string>{"b", "c"}));
    EXPECT_EQ(internal::TkxDocumentInternals::ClosedNameList(traced.Doc), nullptr);  // released with the load
    // After the mending pass, c is a's second child element and is marked as closed by an end tag.
    auto* c = AsContainer(traced.Root()->ChildElementAt(0)->ChildElementAt(1));
    EXPECT_EQ(c->NodeClosingStyle(), csEndTag);
    EXPECT_EQ(c->ParentNode(), traced.Root()->ChildElementAt(0));
}

// ---- Events ----

TEST(ElementEvents, FireInReadingOrder) {
    TTracedDocument traced;
    std::vector<std::string> events;
    traced.Doc.OnNodeCreated = [&](TQuiddoc*, TXmlNode* node) { events.push_back("created " + Shape(node)); };
    traced.Doc.OnNodeComplete = [&](TQuiddoc*, TXmlNode* node) { events.push_back("complete " + node->GetName()); };
    traced.Doc.OnStreamProgress = [&](TQuiddoc*, int64_t pos) { events.push_back("progress " + std::to_string(pos)); };
    traced.Load("<r a=\"1\">t <b/><!--c--></r>");
    // The source "<r a=\"1\">t <b/><!--c--></r>" has b's tag ending at offset 15 and the whole
    // text ending at 27. Progress at 15 comes before b completes, and 27 is reported after the
    // comment and again after r.
    EXPECT_EQ(events, (std::vector<std::string>{"created r", "created @=", "complete a", "created 't'",
                                                 "complete CharData", "created b", "progress 15", "complete b",
                                                 "created !", "complete Comment", "progress 27", "complete r",
                                                 "progress 27"}));
}

// Stopping after b completes ends c, d and the rest of the source unread, and leaves a single
// top-level node.
TEST(ElementEvents, StopLoadingEndsEveryOpenElement) {
    TTracedDocument traced;
    traced.Doc.OnNodeComplete = [](TQuiddoc* doc, TXmlNode* node) {
        if (node->GetName() == "b") doc->SetStopLoading(true);
    };
    traced.Load("<r><a><b/><c/></a><d/></r><e/>");
    ASSERT_EQ(traced.Doc.TopLevelNodes().Count(), 1);
    EXPECT_EQ(Shape(traced.Root()), "r(a(b))");
    // Only r's level mismatch is reported; the open a is ended without a message of its own.
    EXPECT_EQ(traced.Messages(),
              (std::vector<std::string>{"warn r: level mismatch between subnode \"a\" and endnode \"nil\" at line 0 (pos 10)"}));
}

// ---- Nesting depth ----

struct TDepthCase {
    const char* name;
    std::string tail;  // after the start tags
    bool mend;
    int64_t depth;     // nesting depth of the tree afterwards
};

// Counts levels along first child elements, with the root as 1 and null as 0.
int64_t DepthOfFirstElements(const TXmlNode* node) {
    int64_t depth = 0;
    for (; node; node = node->ChildElementAt(0)) ++depth;
    return depth;
}

class DeepNesting : public ::testing::TestWithParam<TDepthCase> {};

// Builds a million nested start tags followed by the case's tail, loads it, and checks the depth
// before and after a pass over the whole tree.
TEST_P(DeepNesting, IsReadWithoutExhaustingTheStack) {
    constexpr int kDepth = 1000000;
    const TDepthCase& c = GetParam();
    std::string text;
    text.reserve(kDepth * 3 + c.tail.size());
    for (int i = 0; i < kDepth; ++i) text += "<a>";
    text += c.tail;
    TQuiddoc doc;
    doc.SetMendEndTags(c.mend);
    const quiddoc::testing::TMessageLog log(doc);
    doc.LoadFromText(text);
    EXPECT_EQ(DepthOfFirstElements(doc.RootElement()), c.depth);
    // Neither tail closes all the elements, so the load always reports something.
    EXPECT_FALSE(log.Messages().empty());
    doc.SetWhitespaceMode(wmIndented);  // walks the whole tree
    EXPECT_EQ(DepthOfFirstElements(doc.RootElement()), c.depth);
}

// Unclosed, the chain keeps all million levels. With mending, the one wrong end tag that matches
// no ancestor leaves a tree only 2 deep along first children.
INSTANTIATE_TEST_SUITE_P(Cases, DeepNesting,
                         ::testing::Values(TDepthCase{"Unclosed", "", false, 1000000},
                                           TDepthCase{"ClosedByAWrongTagWithMending", "</x>", true, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// With every element properly closed, all million levels stay nested and no message is raised.
TEST(DeepNesting, ClosedElementsNestFully) {
    constexpr int kDepth = 1000000;
    std::string text;
    for (int i = 0; i < kDepth; ++i) text += "<a>";
    for (int i = 0; i < kDepth; ++i) text += "</a>";
    TTracedDocument traced;
    traced.Load(text);
    EXPECT_EQ(DepthOfFirstElements(traced.Root()), kDepth);
    EXPECT_TRUE(traced.Messages().empty());
}

}  // namespace
