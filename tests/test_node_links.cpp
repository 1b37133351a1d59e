// The 32-bit references between nodes: a node's link to its parent and an
// attribute's link to its value literal. Nodes far apart (the stack, a
// program's own heap, another document's arena) go through the side table,
// and must behave exactly as near ones.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "quiddoc/NearNodeRef.h"
#include "quiddoc/Quiddoc.h"
#include "support/BinaryFixtures.h"
#include "support/NodeFixtures.h"

using namespace quiddoc;
using quiddoc::testing::LoadBinary;
using quiddoc::testing::SaveBinary;
using quiddoc::testing::TOwnHeapText;

namespace {

// Encoding alone, on made-up addresses: the reach ends 4 GiB away in either
// direction, and only 8-byte steps other than 0 are near.
TEST(NearNodeRef, ReachAndAlignment) {
    constexpr intptr_t GiB = intptr_t{1} << 30;
    const struct {
        intptr_t distance;
        bool near;
    } cases[] = {
        {8, true},           {-8, true},           {0, false},
        {4, false},          {-12, false},         {1, false},
        {4 * GiB - 8, true}, {-4 * GiB + 8, true}, {4 * GiB, false},
        {-4 * GiB, false},   {8 * GiB, false},     {-64 * GiB, false},
    };
    const intptr_t word = intptr_t{1} << 44;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.distance);
        const auto* target = reinterpret_cast<const TXmlNode*>(word + c.distance);
        uint32_t near = 0;
        ASSERT_EQ(internal::EncodeNearRef(reinterpret_cast<const void*>(word), target, near), c.near);
        if (c.near) {
            EXPECT_EQ(near & internal::kNearRefFreeBits, 0u);
            EXPECT_EQ(internal::DecodeNearRef(reinterpret_cast<const void*>(word), near), target);
        }
    }
}

// Where a node may live, each making a node of doc.
struct TPlace {
    const char* name;
    std::function<std::unique_ptr<TXmlNode>(TQuiddoc& doc, TQuiddoc& other)> make;
};

const std::vector<TPlace>& Places() {
    static const std::vector<TPlace> places = {
        {"arena", [](TQuiddoc& doc, TQuiddoc&) { return TkxElement::CreateWithName(&doc, "e"); }},
        {"plain new", [](TQuiddoc& doc, TQuiddoc&) { return std::make_unique<TkxElement>(&doc); }},
        {"other document's arena",
         [](TQuiddoc& doc, TQuiddoc& other) { return std::unique_ptr<TXmlNode>(new (&other) TkxElement(&doc)); }},
        {"program's heap", [](TQuiddoc& doc, TQuiddoc&) { return std::make_unique<TOwnHeapText>(&doc); }},
    };
    return places;
}

// Every pair of places, and a parent on the stack: the child answers its
// parent in the tree, none once detached, and the parent again after it is
// put back elsewhere.
TEST(ParentLink, ChildAndParentInAnyPlace) {
    TQuiddoc doc, other;
    for (const TPlace& childPlace : Places()) {
        SCOPED_TRACE(childPlace.name);
        TkxElement onStack(&doc);
        std::vector<TXmlNode*> parents{&onStack};
        std::vector<std::unique_ptr<TXmlNode>> held;
        for (const TPlace& parentPlace : Places()) {
            std::unique_ptr<TXmlNode> parent = parentPlace.make(doc, other);
            if (!parent->SubNodeList()) continue;
            parents.push_back(parent.get());
            held.push_back(std::move(parent));
        }
        for (TXmlNode* parent : parents) {
            std::unique_ptr<TXmlNode> made = childPlace.make(doc, other);
            TXmlNode* child = made.get();
            parent->AddSubNode(std::move(made));
            EXPECT_EQ(child->ParentNode(), parent);
            EXPECT_EQ(child->NestingDepth(), 1);
            std::unique_ptr<TXmlNode> detached = parent->DetachSubNode(child);
            EXPECT_EQ(child->ParentNode(), nullptr);
            parents.front()->AddSubNode(std::move(detached));
            EXPECT_EQ(child->ParentNode(), parents.front());
            child->SetParentNode(parent);
            EXPECT_EQ(child->ParentNode(), parent);
            child->SetParentNode(parents.front());
        }
        EXPECT_EQ(onStack.SubNodeCount(), static_cast<int>(parents.size()));
    }
}

// A deep chain hung below a stack element and moved into a document: depth
// and paths are followed through every link, near or far.
TEST(ParentLink, DeepChainMovesBetweenAStackParentAndADocument) {
    constexpr int kDepth = 20000;
    TQuiddoc doc;
    doc.LoadFromText("<r/>");
    TkxElement top(&doc);
    top.SetName("top");
    TXmlNode* bottom = &top;
    for (int i = 0; i < kDepth; ++i) bottom = TkxElement::CreateUnder(&doc, bottom);
    bottom->SetName("b");
    EXPECT_EQ(bottom->NestingDepth(), kDepth);
    EXPECT_EQ(bottom->PathText(), "/top" + std::string(kDepth - 1, '/') + "/b");

    TXmlNode* chain = top.SubNodeAt(0);
    doc.RootElement()->AddSubNode(top.DetachSubNode(chain));
    EXPECT_EQ(chain->ParentNode(), doc.RootElement());
    EXPECT_EQ(bottom->NestingDepth(), doc.RootElement()->NestingDepth() + kDepth);
    EXPECT_EQ(doc.RootElement()->SearchDescendant("b"), bottom);
}

// Nodes of a binary-loaded tree moved under a stack element, into another
// document's list and back: the sealed tree is no longer freed whole, and
// every node is freed once.
TEST(ParentLink, NodesMovedOutOfABinaryLoadedTree) {
    TQuiddoc source;
    source.LoadFromText("<r><a x='1'><b>t</b></a><c/><d y='2'/></r>");
    const std::string bytes = SaveBinary(source);
    TQuiddoc doc;
    LoadBinary(doc, bytes);
    TXmlNode* root = doc.RootElement();
    TkxElement holder(&doc);
    TXmlNode* a = root->ChildElementAt(0);
    holder.AddSubNode(root->DetachSubNode(a));
    EXPECT_EQ(a->ParentNode(), &holder);
    EXPECT_EQ(a->SubNodeAt(0)->ParentNode(), a);
    EXPECT_EQ(a->ChildElementAt(0)->GetValue(), "t");
    root->AddSubNode(holder.DetachSubNode(a));
    EXPECT_EQ(a->ParentNode(), root);
    TXmlNode* sourceRoot = source.RootElement();
    sourceRoot->AddSubNode(sourceRoot->DetachSubNode(sourceRoot->ChildElementAt(0)));
    EXPECT_EQ(doc.SaveToUtf8Text(), source.SaveToUtf8Text());
}

// An attribute keeps its value in one word, or in its literal when the
// value does not fit there (a quote style other than the two usual ones);
// the literal may lie far from its attribute. Every form answers the same.
TEST(AttributeValue, InlineAndLiteralFormsAnswerTheSame) {
    const auto oddStyle = static_cast<TkxQuoteStyle>(0xA5);
    TQuiddoc doc, other;
    const std::vector<std::function<std::unique_ptr<TkxAttribute>()>> makers = {
        [&] { return TkxAttribute::Create(&doc); },
        [&] { return std::make_unique<TkxAttribute>(&doc); },
        [&] { return std::unique_ptr<TkxAttribute>(new (&other) TkxAttribute(&doc)); },
    };
    for (size_t made = 0; made < makers.size(); ++made) {
        for (const bool literalFirst : {false, true}) {
            for (const TkxQuoteStyle style : {qsDouble, qsSingle, oddStyle}) {
                SCOPED_TRACE(::testing::Message() << made << " " << literalFirst << " " << int{style});
                std::unique_ptr<TkxAttribute> attribute = makers[made]();
                attribute->SetName("n");
                attribute->SetValue("v&w");
                if (literalFirst) attribute->CoreValue();
                attribute->SetQuoteStyle(style);
                EXPECT_EQ(attribute->QuoteStyle(), style);
                EXPECT_EQ(attribute->GetValue(), "v&w");
                EXPECT_EQ(attribute->HasCoreValue(), literalFirst || style == oddStyle);
                attribute->SetValue("x");
                EXPECT_EQ(attribute->StoredValueText(), "x");
                EXPECT_EQ(attribute->QuoteStyle(), style);
                TkxQuotedText* literal = attribute->CoreValue();
                EXPECT_EQ(literal, attribute->CoreValue());
                EXPECT_EQ(literal->ParentNode(), attribute.get());
                EXPECT_EQ(literal->GetValue(), "x");
                EXPECT_EQ(literal->QuoteStyle(), style);
            }
        }
    }
}

// On the stack the attribute is far from its literal in the arena.
TEST(AttributeValue, StackAttributeWithItsLiteral) {
    TQuiddoc doc;
    TkxAttribute attribute(&doc);
    attribute.SetName("a");
    attribute.SetValue("1");
    attribute.SetQuoteStyle(qsSingle);
    EXPECT_EQ(attribute.CoreValue()->ParentNode(), &attribute);
    attribute.CoreValue()->SetValue("2");
    EXPECT_EQ(attribute.GetValue(), "2");
    EXPECT_EQ(quiddoc::testing::WrittenForm(attribute), "a='2'");
}

}  // namespace
