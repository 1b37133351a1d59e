// Node base and node list: creation, lookups, search, traversal, pruning,
// copying and the failures of misuse.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "quiddoc/Quiddoc.h"
#include "support/MessageLog.h"
#include "support/NodeFixtures.h"

using namespace quiddoc;
using quiddoc::testing::TMessageLog;

namespace {

// root "a" (top level) holding: attribute id="1", element item (with child
// b), element x (with nested x), element b.
struct TSampleTree {
    // The tree lives in doc and every pointer below is to a node that doc owns, so they stay valid
    // only as long as this object does.
    TQuiddoc doc;
    TXmlNode* a;
    TXmlNode* item;
    TXmlNode* itemB;
    TXmlNode* outerX;
    TXmlNode* innerX;
    TXmlNode* lastB;

    // The order of the appends fixes the indexes the tests rely on: the attribute id is sub-node
    // 0, item 1, x 2 and the direct b 3, because attributes sit in the same sub-node list as
    // elements.
    TSampleTree() {
        a = doc.RootElement();
        a->SetName("a");
        a->AddNewAttr("id", "1");
        item = a->AppendNewSubNode("item");
        itemB = item->AppendNewSubNode("b");
        outerX = a->AppendNewSubNode("x");
        innerX = outerX->AppendNewSubNode("x");
        lastB = a->AppendNewSubNode("b");
    }
};

// Walks FirstNode / NextNode until NextNode answers null, so the names show the order NextNode
// visits, attributes included.
std::vector<std::string> NamesInDocumentOrder(const TQuiddoc& doc) {
    std::vector<std::string> names;
    for (TXmlNode* n = doc.FirstNode(); n; n = doc.NextNode(n)) names.push_back(n->GetName());
    return names;
}

// Fails the test when the action returns normally; an exception of another type than TError is not
// caught here and leaves the test through gtest.
template <class TError>
void ExpectFailure(const std::function<void()>& action, const std::string& text) {
    // The message text is compared in full, so a change in wording fails the test just as a wrong
    // exception type does.
    try {
        action();
        ADD_FAILURE() << "no failure, expected: " << text;
    } catch (const TError& e) {
        EXPECT_EQ(std::string(e.what()), text);
    }
}

}  // namespace

// A leaf answers every sub-node query with zero, null or -1 instead of raising, even when asked
// for an index or a name.
TEST(NodeBase, TextNodeAnswersTheBaseBehaviourOfSubNodeOperations) {
    TQuiddoc doc;
    auto text = TkxCharData::Create(&doc);
    EXPECT_EQ(text->SubNodeCount(), 0);
    EXPECT_EQ(text->AttrCount(), 0);
    EXPECT_EQ(text->SubNodeAt(0), nullptr);
    EXPECT_EQ(text->IndexOfSubNode(doc.RootElement()), -1);
    EXPECT_EQ(text->SubNodeNamed("CharData"), nullptr);
    EXPECT_EQ(text->ChildElementAt(0), nullptr);
    EXPECT_EQ(text->SearchDescendant("x"), nullptr);
}

// Each misuse must raise the exact text shown, so the strings here are part of what the tests
// check.
TEST(NodeBase, MisuseRaisesTheFixedTexts) {
    TQuiddoc doc;
    auto text = TkxCharData::Create(&doc);
    auto decl = TkxDeclaration::Create(&doc);
    TXmlNode* root = doc.RootElement();
    const std::string manipulate = "cannot manipulate nodes in this type of element";
    const std::string addNode = "cannot add node to this type of element";

    ExpectFailure<EQuiddocError>([&] { decl->SetName("n"); }, "cannot set name on this type of element");
    ExpectFailure<EQuiddocError>([&] { decl->SetValue("v"); }, "cannot set value on this type of element");
    ExpectFailure<EQuiddocError>([&] { text->AddSubNode(TkxElement::Create(&doc)); }, addNode);
    ExpectFailure<EQuiddocError>([&] { text->InsertSubNode(0, TkxElement::Create(&doc)); }, addNode);
    ExpectFailure<EQuiddocError>([&] { text->AddAttr(TkxAttribute::Create(&doc)); }, "cannot add attribute");
    ExpectFailure<EQuiddocError>([&] { text->DeleteSubNode(0); }, manipulate);
    ExpectFailure<EQuiddocError>([&] { text->DetachSubNode(root); }, manipulate);
    ExpectFailure<EQuiddocError>([&] { text->SwapSubNodes(0, 1); }, manipulate);
    ExpectFailure<EQuiddocError>([&] { text->DeleteAllSubNodes(); }, manipulate);
    // Creating with a null owner raises before any node exists, so nothing is left to free.
    ExpectFailure<EQuiddocError>([&] { TkxElement::Create(nullptr); }, "XML owner is not assigned");
    ExpectFailure<EQuiddocError>([&] { TkxAttribute::CreateWithName(nullptr, "a"); }, "XML owner is not assigned");
    ExpectFailure<EQuiddocError>([&] { TkxElement::CreateUnder(&doc, nullptr); }, "XML parent is not assigned");
    ExpectFailure<EQuiddocError>([&] { root->CopyFrom(&doc); }, "CopyFrom can only be used with TXmlNode descendants");
    ExpectFailure<EQuiddocError>([&] { root->CopyFrom(nullptr); }, "CopyFrom can only be used with TXmlNode descendants");
    // The text node is not in the top-level list, so its index there is -1 and SiblingAfter
    // refuses it.
    ExpectFailure<EQuiddocError>([&] { doc.TopLevelNodes().SiblingAfter(text.get()); }, "index must be >= 0");
    // Root has no sub-nodes yet, so index 0 is already out of bounds and the list error carries
    // that index in brackets.
    ExpectFailure<EListError>([&] { root->DeleteSubNode(0); }, "List index out of bounds (0)");
    // With zero sub-nodes only index 0 is a valid insert position, so 1 fails.
    ExpectFailure<EListError>([&] { root->InsertSubNode(1, TkxElement::Create(&doc)); }, "List index out of bounds (1)");
    // With an empty list the first index 0 already fails, and it is that index the message
    // reports.
    ExpectFailure<EListError>([&] { root->SwapSubNodes(0, -1); }, "List index out of bounds (0)");
    // The conversion errors name the class of the source, with "nil" for a null source.
    ExpectFailure<EConvertError>([&] { root->Assign(nullptr); }, "Cannot assign a nil to a TkxElement");
    ExpectFailure<EConvertError>([&] { root->Assign(&doc); }, "Cannot assign a TQuiddoc to a TkxElement");
    ExpectFailure<EConvertError>([&] { root->CopyFrom(text.get()); }, "Cannot assign a TkxCharData to a TkxElement");
    // A node whose adding failed is freed (the sanitizer build reports leaks),
    // and the failing operation changed nothing.
    EXPECT_EQ(root->SubNodeCount(), 0);
}

// Refusing an attribute of another document, or a null one, raises nothing: each refusal is logged
// as a failure from root and nothing is added.
TEST(NodeBase, NodeOfAnotherDocumentIsRefusedAsAttribute) {
    TQuiddoc doc, other;
    TMessageLog log(doc);
    TXmlNode* root = doc.RootElement();
    root->AddAttr(TkxAttribute::CreateWithName(&other, "x"));
    root->AddAttr(nullptr);
    EXPECT_EQ(root->SubNodeCount(), 0);
    EXPECT_EQ(log.TextsAt(mlFailure), (std::vector<std::string>{"XML owner is not assigned", "XML owner is not assigned"}));
    EXPECT_EQ(log.Messages().front().Sender, root);
}

// Lookups by name ignore case and stop at the first match, while HasAttr compares byte for byte.
TEST(NodeBase, LookupsByNameIgnoreCaseAndTakeTheFirstMatch) {
    TSampleTree t;
    EXPECT_EQ(t.a->SubNodeNamed("ITEM"), t.item);
    EXPECT_EQ(t.a->IndexOfSubNodeNamed("B"), 3);  // the direct child b, not item's
    EXPECT_EQ(t.a->IndexOfSubNodeNamed("missing"), -1);
    EXPECT_EQ(t.a->IndexOfHeadNodeNamed("ID"), 0);
    EXPECT_EQ(t.a->IndexOfHeadNodeNamed("item"), -1);  // not among the head nodes
    EXPECT_NE(t.a->AttrNamed("ID"), nullptr);
    EXPECT_EQ(t.a->AttrValueNamed("Id"), "1");
    EXPECT_FALSE(t.a->HasAttr("ID"));  // byte for byte
    EXPECT_TRUE(t.a->HasAttr("id"));
    EXPECT_EQ(t.a->AttrNameAt(0), "id");
    // Root has one attribute, so index 1 is out of range and the value answered is empty rather
    // than an error.
    EXPECT_EQ(t.a->AttrValueAt(1), "");
    EXPECT_EQ(t.a->AttrAt(-1), nullptr);

    // The second attribute differs only in case, so the case-blind lookup still finds the first
    // one and answers "1".
    t.a->AddNewAttr("ID", "2");
    EXPECT_EQ(t.a->AttrValueNamed("id"), "1");
}

// A text starting with '/' is a path from the top level; any other text is a name searched depth
// first below the node.
TEST(NodeBase, SearchByNameAndByPath) {
    TSampleTree t;
    struct Case {
        const TXmlNode* from;
        const char* text;
        const TXmlNode* expected;
    };
    const Case cases[] = {
        {t.a, "/a/b", t.lastB},
        {t.a, "/A/ITEM/b", t.itemB},
        {t.a, "b", t.itemB},  // depth first: item's b comes before a's own b
        {t.a, "a", nullptr},  // the node itself is not tested
        {t.a, "/a", nullptr},
        {t.item, "/a/item/b", t.itemB},
        {t.item, "/item/b", nullptr},  // paths start at the top level
        {t.a, "/a/x/x", t.innerX},
        {t.a, "", nullptr},
    };
    // The search text is streamed into the failure message so a failing case can be told apart.
    for (const Case& c : cases) EXPECT_EQ(c.from->SearchDescendant(c.text), c.expected) << c.text;

    EXPECT_EQ(t.innerX->PathText(), "/a/x/x");
    EXPECT_TRUE(t.innerX->MatchesNameOrPath("/A/X/x"));
    EXPECT_TRUE(t.innerX->MatchesNameOrPath("X"));
    // The top-level a is at depth 0, outerX at 1 and innerX at 2.
    EXPECT_EQ(t.innerX->NestingDepth(), 2);
}

// The list is seeded with a to show it is cleared first; results then come in pre-order.
TEST(NodeBase, CollectDescendantsClearsTheListAndKeepsPreOrder) {
    TSampleTree t;
    TkxNodeRefs found{t.a};
    t.a->CollectDescendants("x", found);
    EXPECT_EQ(found, (TkxNodeRefs{t.outerX, t.innerX}));
    t.a->CollectDescendants("/a/b", found);
    EXPECT_EQ(found, (TkxNodeRefs{t.lastB}));
    t.a->CollectDescendants("nothing", found);
    EXPECT_TRUE(found.empty());
}

// Only the indented mode gives an indent and a readable line break; the line break text follows
// the style in every mode.
TEST(NodeBase, LayoutHelpersFollowTheDocumentOptions) {
    TSampleTree t;
    t.doc.SetIndentText("  ");
    struct Case {
        TkxWhitespaceMode mode;
        TkxLineBreakStyle style;
        const char* indent;
        const char* readable;
        const char* lineBreak;
    };
    // For innerX at depth 2 with the indent text "  ", the prefix is two copies, "    ".
    const Case cases[] = {
        {wmAsRead, lbCRLF, "", "", "\r\n"},
        {wmPlain, lbLF, "", "", "\n"},
        {wmIndented, lbCRLF, "    ", "\r\n", "\r\n"},
        {wmIndented, lbCR, "    ", "\r", "\r"},
    };
    for (const Case& c : cases) {
        t.doc.SetWhitespaceMode(c.mode);
        t.doc.SetLineBreakStyle(c.style);
        EXPECT_EQ(t.innerX->IndentPrefix(), c.indent);
        EXPECT_EQ(t.innerX->ReadableLineBreak(), c.readable);
        EXPECT_EQ(t.innerX->LineBreakText(), c.lineBreak);
    }
    // The last case leaves the indented mode on, yet depth 0 gives an empty prefix.
    EXPECT_EQ(t.a->IndentPrefix(), "");  // top level
}

// A new sub-node takes the class of the node it is appended to, not always the element class.
TEST(NodeBase, AppendNewSubNodeCreatesTheClassOfTheNodesOwnKind) {
    TQuiddoc doc;
    TXmlNode* root = doc.RootElement();
    TXmlNode* child = root->AppendNewSubNode("c");
    EXPECT_STREQ(child->ClassName(), "TkxElement");
    EXPECT_EQ(child->GetName(), "c");
    EXPECT_EQ(child->ParentNode(), root);

    auto attList = TkxDtdAttList::Create(&doc);
    EXPECT_STREQ(attList->AppendNewSubNode("n")->ClassName(), "TkxDtdAttList");

    // A container node reports the Error kind, which has no class, so both calls answer null.
    auto container = TkxContainerNode::Create(&doc);
    EXPECT_EQ(container->AppendNewSubNode("n"), nullptr);
    EXPECT_EQ(container->FindOrAddSubNode("n"), nullptr);

    TXmlNode* inserted = root->InsertNewSubNode(0, "first");
    EXPECT_EQ(root->SubNodeAt(0), inserted);
    // The existing child c is found case-blind and returned; no second child is added.
    EXPECT_EQ(root->FindOrAddSubNode("C"), child);

    auto text = TkxCharData::Create(&doc);
    EXPECT_THROW(text->AppendNewSubNode("n"), EQuiddocError);  // the new node does not outlive it

    // No sub-node d exists yet, so one is created to hold the value.
    root->SetSubNodeValue("d", "7");
    EXPECT_EQ(root->SubNodeNamed("d")->GetValue(), "7");
}

// Pruning works from the leaves up: inner is empty and goes, which leaves outer empty so it goes
// too; the empty attribute goes, and holder stays because its whitespace child has a value.
TEST(NodeBase, PruneRemovesEmptyLeavesBottomUp) {
    TQuiddoc doc;
    TXmlNode* root = doc.RootElement();
    root->AppendNewSubNode("outer")->AppendNewSubNode("inner");
    root->AddNewAttr("empty", "");
    root->AddNewAttr("kept", "1");
    TXmlNode* withText = root->AppendNewSubNode("t");
    withText->SetValue("x");
    TXmlNode* holder = root->AppendNewSubNode("holder");
    holder->AddSubNode(TkxWhiteSpace::CreateWithNameAndValue(&doc, "", " "));

    root->PruneEmptySubNodes();

    std::vector<std::string> remaining;
    for (TXmlNode* n : *root->SubNodeList()) remaining.push_back(n->GetName());
    EXPECT_EQ(remaining, (std::vector<std::string>{"kept", "t", "holder"}));
    // The one head node left is the kept attribute.
    EXPECT_EQ(root->HeadNodeCount(), 1);
    EXPECT_EQ(holder->SubNodeCount(), 1);  // whitespace has a value
}

// The comment is put before the root and a text after it so the walk crosses the whole top-level
// list.
TEST(NodeList, NextInTreeVisitsAttributesAndEndsAfterTheLastNode) {
    TQuiddoc doc;
    doc.TopLevelNodes().Insert(0, TkxComment::Create(&doc));
    TXmlNode* root = doc.RootElement();
    root->SetName("r");
    root->AddNewAttr("at", "v");
    TXmlNode* a = root->AppendNewSubNode("a");
    a->AppendNewSubNode("a1");
    root->AppendNewSubNode("b");
    doc.TopLevelNodes().Add(TkxCharData::Create(&doc));

    // Each element is followed by its attributes, then by its children, before its next sibling.
    EXPECT_EQ(NamesInDocumentOrder(doc),
              (std::vector<std::string>{"Comment", "r", "at", "a", "a1", "b", "CharData"}));
    EXPECT_EQ(doc.TopLevelNodes().NextInTree(a), a->SubNodeAt(0));
    // The last top-level node has no successor, and a null start also answers null.
    EXPECT_EQ(doc.NextNode(doc.TopLevelNodes().LastItem()), nullptr);
    EXPECT_EQ(doc.NextNode(nullptr), nullptr);
}

// Out-of-range indexes answer null, and adding null returns -1 and adds nothing.
TEST(NodeList, IndexedAccessAndOwnership) {
    TQuiddoc doc;
    TkxNodeList& list = doc.TopLevelNodes();
    EXPECT_EQ(list.NodeAt(-1), nullptr);
    EXPECT_EQ(list.NodeAt(list.Count()), nullptr);
    EXPECT_EQ(list.Add(nullptr), -1);

    // Add returns the new index, 1 after the root element, and Exchange then moves the comment to
    // 0.
    TXmlNode* second = list.NodeAt(list.Add(TkxComment::Create(&doc)));
    list.Exchange(0, 1);
    EXPECT_EQ(list.IndexOf(second), 0);
    EXPECT_EQ(list.FirstOfKind(TkxNodeKind::Element), list.NodeAt(1));
    EXPECT_EQ(list.FirstOfKind(TkxNodeKind::DocType), nullptr);

    // Extract hands ownership back to the caller; a second call finds no such node and answers
    // null.
    std::unique_ptr<TXmlNode> taken = list.Extract(second);
    EXPECT_EQ(taken.get(), second);
    EXPECT_EQ(list.IndexOf(second), -1);
    EXPECT_EQ(list.Extract(second), nullptr);

    // After the extraction the list holds only the root, so ten adds make a count of 11 with spare
    // capacity; ShrinkToFit removes the spare and Delete(3) leaves 10.
    for (int i = 0; i < 10; ++i) list.Add(TkxCharData::Create(&doc));
    EXPECT_GT(list.Capacity(), list.Count());
    list.ShrinkToFit();
    EXPECT_EQ(list.Capacity(), list.Count());
    list.Delete(3);
    EXPECT_EQ(list.Count(), 10);
    for (int i = 0; i < list.Count(); ++i) EXPECT_EQ(list.IndexOf(list.NodeAt(i)), i);
}

namespace {

// Joins the values of a node's sub-nodes in list order, so one string shows both content and
// order.
std::string ValuesOf(const TXmlNode& holder) {
    std::string values;
    for (TXmlNode* node : *holder.SubNodeList()) values += node->GetValue();
    return values;
}

}  // namespace

// Each round adds a node that did not come from the library's own creation, either as a stock text
// or as one from its own heap, to see whether where it lives in memory changes any list answer.
TEST(NodeList, ANodeFarFromTheListChangesNoAnswer) {
    for (const bool heapNode : {false, true}) {
        SCOPED_TRACE(heapNode);
        TQuiddoc doc;
        TXmlNode* root = doc.RootElement();
        for (const char* value : {"a", "b", "c", "d"}) root->AddSubNode(TXmlNode::Valued(TkxCharData::Create(&doc), value));
        std::unique_ptr<TXmlNode> odd =
            heapNode ? std::make_unique<quiddoc::testing::TOwnHeapText>(&doc) : std::unique_ptr<TXmlNode>(TkxCharData::Create(&doc));
        odd->SetValue("f");
        // The distance between the node and its list is measured in 8-byte steps; it counts as far
        // when that count does not fit in 32 bits.
        const auto distance = reinterpret_cast<intptr_t>(odd.get()) - reinterpret_cast<intptr_t>(root->SubNodeList());
        const bool far = distance / 8 != static_cast<int32_t>(distance / 8);
        root->InsertSubNode(2, std::move(odd));  // into a full array
        // The list is expected to switch to holding plain pointers only for a node from its own
        // heap that is also far.
        EXPECT_EQ(root->SubNodeList()->HoldsPointers(), heapNode && far);
        EXPECT_EQ(ValuesOf(*root), "abfcd");

        // Tracing "abfcd": the swap gives "dbfca", deleting index 3 gives "dbfa", detaching b
        // gives "dfa", and inserting it at 0 gives "bdfa".
        root->SwapSubNodes(0, 4);
        root->DeleteSubNode(3);
        std::unique_ptr<TXmlNode> taken = root->DetachSubNode(root->SubNodeAt(1));
        root->InsertSubNode(0, std::move(taken));
        root->SubNodeList()->ShrinkToFit();
        EXPECT_EQ(ValuesOf(*root), "bdfa");
        // Indexes and the walk must stay consistent after the edits; past the last child SubNodeAt
        // answers null, as NextNode does for the last node.
        for (int i = 0; i < root->SubNodeCount(); ++i) {
            EXPECT_EQ(root->IndexOfSubNode(root->SubNodeAt(i)), i);
            EXPECT_EQ(doc.NextNode(root->SubNodeAt(i)), root->SubNodeAt(i + 1));
        }
        // The root was never named, so its tags are empty and the four texts are written between
        // them.
        EXPECT_EQ(doc.SaveToUtf8Text(), "<>bdfa</>");
    }
}

// Kinds 0 to 15 each have a class, and the expected names are listed in kind order.
TEST(NodeClasses, EveryKindWithAClassCreatesExactlyThatClass) {
    TQuiddoc doc;
    const char* expected[] = {"TkxElement", "TkxAttribute", "TkxCharData", "TkxComment", "TkxCData",
                              "TkxConditionalSection", "TkxDeclaration", "TkxStyleSheet", "TkxDocType",
                              "TkxDtdElement", "TkxDtdAttList", "TkxDtdEntity", "TkxDtdNotation",
                              "TkxInstruction", "TkxWhiteSpace", "TkxQuotedText"};
    for (int k = 0; k < 16; ++k) {
        auto kind = static_cast<TkxNodeKind>(k);
        const TkxNodeClass* nodeClass = NodeClassOfKind(kind);
        ASSERT_NE(nodeClass, nullptr) << k;
        std::unique_ptr<TXmlNode> node = nodeClass->Create(&doc);
        EXPECT_STREQ(node->ClassName(), expected[k]);
        EXPECT_STREQ(nodeClass->Name, expected[k]);
        EXPECT_STREQ(node->NewOfSameClass(&doc)->ClassName(), expected[k]);
        // A conditional section is a comment in every respect.
        TkxNodeKind reported = kind == TkxNodeKind::ConditionalSection ? TkxNodeKind::Comment : kind;
        EXPECT_EQ(node->GetKind(), reported) << k;
    }
    // EndTag and Error have no class, and a container node reports the Error kind.
    EXPECT_EQ(NodeClassOfKind(TkxNodeKind::EndTag), nullptr);
    EXPECT_EQ(NodeClassOfKind(TkxNodeKind::Error), nullptr);
    EXPECT_EQ(TkxContainerNode::Create(&doc)->GetKind(), TkxNodeKind::Error);
    // A conditional section also reports Comment as its kind name and as its name.
    EXPECT_STREQ(TkxConditionalSection::Create(&doc)->KindName(), "Comment");
    EXPECT_EQ(TkxConditionalSection::Create(&doc)->GetName(), "Comment");
    EXPECT_EQ(TkxStyleSheet::Create(&doc)->GetName(), "xml-stylesheet");
    EXPECT_STREQ(TkxStyleSheet::Create(&doc)->KindName(), "Stylesheet");
}

// Copying replaces the target's name, attributes, value and children, while its owner and its
// place under its parent stay.
TEST(NodeCopy, CopiesTextsAcrossDocumentsAndKeepsPlaceAndOwner) {
    TQuiddoc source, target;
    TXmlNode* from = source.RootElement();
    from->SetName("a");
    from->AddNewAttr("k", "v&w");
    from->SetValue("text");
    TXmlNode* child = from->AppendNewSubNode("c");
    child->AppendNewSubNode("d")->SetValue("deep");
    // One more interned text in the source table makes its ids differ from the target's, so the
    // copy must carry texts and not ids.
    source.SymbolTable()->Intern("shifts the ids of this table");

    TXmlNode* into = target.RootElement()->AppendNewSubNode("old");
    into->AppendNewSubNode("dropped");
    // The copied node keeps its place under the target root; its old child dropped does not
    // survive the copy.
    into->CopyFrom(from);

    EXPECT_EQ(into->GetName(), "a");
    EXPECT_EQ(into->OwnerDocument(), &target);
    EXPECT_EQ(into->ParentNode(), target.RootElement());
    EXPECT_EQ(into->AttrValueNamed("k"), "v&w");
    EXPECT_EQ(into->GetValue(), "text");
    // The one head node is the copied attribute k.
    EXPECT_EQ(into->HeadNodeCount(), 1);
    TXmlNode* d = into->SearchDescendant("d");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->GetValue(), "deep");
    EXPECT_EQ(d->OwnerDocument(), &target);
    EXPECT_EQ(d->ParentNode()->ParentNode(), into);
    EXPECT_EQ(into->SubNodeNamed("dropped"), nullptr);

    // The text is copied first and the line-break style set afterwards, so the stored value must
    // not depend on the style.
    auto text = TkxCharData::Create(&target);
    auto other = TkxCharData::CreateWithNameAndValue(&source, "", "x\ny");
    text->CopyFrom(other.get());
    target.SetLineBreakStyle(lbLF);
    EXPECT_EQ(text->GetValue(), "x\ny");  // the stored text, not the expanded one
}

// Root contains child itself, so the copy must take root as it was before child changed, or it
// would recurse into its own result.
TEST(NodeCopy, CopyingAnAncestorIntoItsDescendantTerminates) {
    TQuiddoc doc;
    TXmlNode* root = doc.RootElement();
    root->SetName("r");
    TXmlNode* child = root->AppendNewSubNode("c");
    child->AppendNewSubNode("g");
    child->CopyFrom(root);
    EXPECT_EQ(child->GetName(), "r");
    // The copy holds one level of root as it stood: c with its child g.
    ASSERT_EQ(child->SubNodeCount(), 1);
    EXPECT_EQ(child->SubNodeAt(0)->GetName(), "c");
    EXPECT_EQ(child->SubNodeAt(0)->SubNodeAt(0)->GetName(), "g");
    // Copying a node onto itself must leave it as it is.
    child->CopyFrom(child);  // onto itself: unchanged
    EXPECT_EQ(child->SubNodeCount(), 1);
}
