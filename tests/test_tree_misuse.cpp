// Misuse of the tree that must be refused or handled safely: copies between a
// node and its own sub-tree, nodes of another document, a node moved under
// itself, detached nodes whose old parent is gone, and the owner relation of
// components. The sanitizer build checks that nothing here leaks or reads
// freed memory.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "quiddoc/Quiddoc.h"
#include "support/MessageLog.h"

using namespace quiddoc;

namespace {

constexpr const char* kSample = "<r a=\"1\"><c k=\"v\">text<g>deep</g></c><d/></r>";
constexpr const char* kOwnerNotAssigned = "XML owner is not assigned";
constexpr const char* kHoldsTarget = "cannot add a node under itself or under one of its own descendants";

void LoadSample(TQuiddoc& doc) {
    doc.SetLineBreakStyle(lbLF);
    doc.LoadFromText(kSample);
}

// The text of the EQuiddocError that action raises; "" when it raises none.
std::string FailureOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const EQuiddocError& e) {
        return e.what();
    }
    return "";
}

TEST(TreeMisuse, CopyBetweenANodeAndItsOwnSubTreeCopiesTheSourceAsItWas) {
    struct Case {
        const char* name;
        const char* target;  // path of the node copied into
        const char* source;  // path of the node copied from
        const char* saved;
    };
    const Case cases[] = {
        {"child into its parent", "/r", "/r/c", "<c k=\"v\">text<g>deep</g></c>"},
        {"grandchild into the root", "/r", "/r/c/g", "<g>deep</g>"},
        {"parent into its child", "/r/c/g", "/r/c",
         "<r a=\"1\"><c k=\"v\">text<c k=\"v\">text<g>deep</g></c></c><d/></r>"},
        {"root into a leaf", "/r/d", "/r",
         "<r a=\"1\"><c k=\"v\">text<g>deep</g></c><r a=\"1\"><c k=\"v\">text<g>deep</g></c><d/></r></r>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TQuiddoc doc;
        LoadSample(doc);
        TXmlNode* root = doc.RootElement();
        TXmlNode* target = c.target == std::string("/r") ? root : root->SearchDescendant(c.target);
        TXmlNode* source = c.source == std::string("/r") ? root : root->SearchDescendant(c.source);
        ASSERT_TRUE(target && source);
        target->CopyFrom(source);
        EXPECT_EQ(doc.SaveToUtf8Text(), c.saved);
        // The copy is a tree of its own: parents point at the copy.
        for (TXmlNode* node = doc.FirstNode(); node; node = doc.NextNode(node))
            for (int i = 0; i < node->SubNodeCount(); ++i) EXPECT_EQ(node->SubNodeAt(i)->ParentNode(), node);
    }
}

TEST(TreeMisuse, AddingANodeOfAnotherDocumentIsRefused) {
    TQuiddoc doc;
    LoadSample(doc);
    TXmlNode* c = doc.RootElement()->SearchDescendant("c");
    const std::string before = doc.SaveToUtf8Text();
    {
        // Refused while the other document lives, so nothing of it can be
        // left in this tree once it is gone.
        TQuiddoc other;
        EXPECT_EQ(FailureOf([&] { c->AddSubNode(other.MakeElement("x")); }), kOwnerNotAssigned);
        EXPECT_EQ(FailureOf([&] { c->InsertSubNode(0, other.MakeElement("x")); }), kOwnerNotAssigned);
        std::unique_ptr<TXmlNode> detached = other.TopLevelNodes().Extract(other.RootElement());
        ASSERT_TRUE(detached);
        EXPECT_EQ(FailureOf([&] { c->AddSubNode(std::move(detached)); }), kOwnerNotAssigned);
    }
    EXPECT_EQ(doc.SaveToUtf8Text(), before);
    // A copy is the way to bring another document's content in.
    TQuiddoc other;
    other.LoadFromText("<x y=\"2\">z</x>");
    TXmlNode* copy = c->AppendNewSubNode("");
    copy->CopyFrom(other.RootElement());
    EXPECT_EQ(copy->GetValue(), "z");
    EXPECT_EQ(copy->AttrValueNamed("y"), "2");
}

TEST(TreeMisuse, AddingANodeUnderItselfOrItsOwnDescendantIsRefused) {
    using TAdd = std::function<void(TXmlNode& target, std::unique_ptr<TXmlNode> node)>;
    struct Operation {
        const char* name;
        TAdd add;
    };
    const Operation operations[] = {
        {"AddSubNode", [](TXmlNode& t, std::unique_ptr<TXmlNode> n) { t.AddSubNode(std::move(n)); }},
        {"InsertSubNode", [](TXmlNode& t, std::unique_ptr<TXmlNode> n) { t.InsertSubNode(0, std::move(n)); }},
        {"AddAttr", [](TXmlNode& t, std::unique_ptr<TXmlNode> n) { t.AddAttr(std::move(n)); }},
    };
    for (const Operation& op : operations) {
        SCOPED_TRACE(op.name);
        TQuiddoc doc;
        LoadSample(doc);
        TXmlNode* root = doc.RootElement();
        TXmlNode* c = root->SearchDescendant("c");

        // c detached from the tree and given to its own child g: refused, and
        // the detached sub-tree (g with it) is freed, not leaked.
        TXmlNode* g = c->SearchDescendant("g");
        std::unique_ptr<TXmlNode> detached = root->DetachSubNode(c);
        EXPECT_EQ(FailureOf([&] { op.add(*g, std::move(detached)); }), kHoldsTarget);
        EXPECT_EQ(doc.SaveToUtf8Text(), "<r a=\"1\"><d/></r>");

        // A new node given to itself.
        std::unique_ptr<TkxElement> made = doc.MakeElement("n");
        TXmlNode* self = made.get();
        EXPECT_EQ(FailureOf([&] { op.add(*self, std::move(made)); }), kHoldsTarget);
        EXPECT_EQ(doc.SaveToUtf8Text(), "<r a=\"1\"><d/></r>");
    }
}

TEST(TreeMisuse, MovesThatAreNoCyclesStillWork) {
    TQuiddoc doc;
    LoadSample(doc);
    TXmlNode* root = doc.RootElement();
    TXmlNode* c = root->SearchDescendant("c");
    TXmlNode* d = root->SearchDescendant("d");
    // A node with sub-nodes moved under its former sibling, then a leaf
    // moved up to the top.
    d->AddSubNode(root->DetachSubNode(c));
    TXmlNode* g = c->SearchDescendant("g");
    root->InsertSubNode(root->HeadNodeCount(), c->DetachSubNode(g));
    EXPECT_EQ(doc.SaveToUtf8Text(), "<r a=\"1\"><g>deep</g><d><c k=\"v\">text</c></d></r>");
    EXPECT_EQ(c->PathText(), "/r/d/c");
}

TEST(TreeMisuse, ADetachedNodeKeepsNoLinkToItsOldParent) {
    TQuiddoc doc;
    LoadSample(doc);
    TXmlNode* root = doc.RootElement();
    TXmlNode* c = root->SearchDescendant("c");
    std::unique_ptr<TXmlNode> g = c->DetachSubNode(c->SearchDescendant("g"));
    root->RemoveSubNode(c);  // the old parent is freed
    EXPECT_EQ(g->ParentNode(), nullptr);
    EXPECT_EQ(g->NestingDepth(), 0);
    EXPECT_EQ(g->PathText(), "/g");
    g->RemoveFromParent();  // no parent: stays
    EXPECT_EQ(g->GetValue(), "deep");
    root->AddSubNode(std::move(g));
    EXPECT_EQ(doc.SaveToUtf8Text(), "<r a=\"1\"><d/><g>deep</g></r>");
}

// An owner component routes messages; it never frees what it owns, so owned
// components may live on the stack, in unique_ptrs or as members, and be
// freed in either order.
TEST(TreeMisuse, OwnerComponentsNeverFreeWhatTheyOwn) {
    auto owner = std::make_unique<TDebugComponent>();
    const quiddoc::testing::TMessageLog heard(*owner);

    TQuiddoc onStack(owner.get());
    auto onHeap = std::make_unique<TQuiddoc>(owner.get());
    ASSERT_EQ(owner->ComponentCount(), 2);
    onStack.LoadFromWeb();
    EXPECT_EQ(heard.Messages().size(), 1u);  // reached the owner's handler

    onHeap.reset();  // an owned component freed first leaves its owner
    EXPECT_EQ(owner->ComponentCount(), 1);
    EXPECT_EQ(owner->ComponentAt(0), &onStack);

    owner.reset();  // the owner freed first: the owned document lives on
    EXPECT_EQ(onStack.Owner(), nullptr);
    onStack.LoadFromText("<still><usable/></still>");
    onStack.LoadFromWeb();  // no handler left: dropped
    EXPECT_EQ(heard.Messages().size(), 1u);
    EXPECT_EQ(onStack.SaveToUtf8Text(), "<still><usable/></still>");
}

}  // namespace
