// The owner document of a node, wherever the node was made: in its
// document's arena, with a plain new, embedded in another node, on the stack,
// inside a user object or from a user's own operator new.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "quiddoc/NodeOwnerStore.h"
#include "quiddoc/Quiddoc.h"
#include "support/NodeFixtures.h"

using namespace quiddoc;
using quiddoc::testing::TOwnHeapText;

namespace {

// A program object that holds a node as a member.
struct THolder {
    int before = 1;
    TkxCharData text;
    explicit THolder(TQuiddoc* document) : text(document) {}
};

struct TOwnerCase {
    const char* made;
    // Makes a node owned by the first document (the second one exists too),
    // hands it to check and frees it.
    std::function<void(TQuiddoc&, TQuiddoc&, const std::function<void(TXmlNode&)>&)> make;
};

const std::vector<TOwnerCase>& OwnerCases() {
    using TCheck = std::function<void(TXmlNode&)>;
    static const std::vector<TOwnerCase> cases = {
        {"Create", [](TQuiddoc& doc, TQuiddoc&, const TCheck& check) { check(*TkxElement::Create(&doc)); }},
        {"plain new",
         [](TQuiddoc& doc, TQuiddoc&, const TCheck& check) { check(*std::make_unique<TkxCharData>(&doc)); }},
        {"arena of another document",
         [](TQuiddoc& doc, TQuiddoc& other, const TCheck& check) {
             check(*std::unique_ptr<TXmlNode>(new (&other) TkxCharData(&doc)));
         }},
        {"literal of a created doctype",
         [](TQuiddoc& doc, TQuiddoc&, const TCheck& check) { check(*TkxDocType::Create(&doc)->SystemLiteral()); }},
        {"literal of a plain-new doctype",
         [](TQuiddoc& doc, TQuiddoc&, const TCheck& check) {
             check(*std::make_unique<TkxDocType>(&doc)->PublicLiteral());
         }},
        {"stack",
         [](TQuiddoc& doc, TQuiddoc&, const TCheck& check) {
             TkxCharData text(&doc);
             check(text);
         }},
        {"member of a user object",
         [](TQuiddoc& doc, TQuiddoc&, const TCheck& check) {
             auto holder = std::make_unique<THolder>(&doc);
             check(holder->text);
         }},
        {"user operator new",
         [](TQuiddoc& doc, TQuiddoc&, const TCheck& check) { check(*std::make_unique<TOwnHeapText>(&doc)); }},
    };
    return cases;
}

// Every kind of node answers its own document, for both documents, keeps it
// while it moves in and out of a tree, and sends its messages there.
TEST(NodeOwner, EveryNodeAnswersTheDocumentItWasMadeFor) {
    TQuiddoc first, second;
    std::vector<TObject*> atFirst, atSecond;
    first.OnMessage = [&](TObject* sender, TkxMessageLevel, const std::string&) { atFirst.push_back(sender); };
    second.OnMessage = [&](TObject* sender, TkxMessageLevel, const std::string&) { atSecond.push_back(sender); };
    for (const TOwnerCase& c : OwnerCases()) {
        for (bool swap : {false, true}) {
            SCOPED_TRACE(std::string(c.made) + (swap ? " (second document)" : ""));
            TQuiddoc& doc = swap ? second : first;
            TQuiddoc& other = swap ? first : second;
            atFirst.clear();
            atSecond.clear();
            c.make(doc, other, [&](TXmlNode& node) {
                EXPECT_EQ(node.OwnerDocument(), &doc);
                EXPECT_EQ(node.OwningQuiddoc(), &doc);
                EXPECT_EQ(static_cast<TDebugPersistent&>(node).OwnerDocument(), &doc);
                node.SetParentNode(doc.RootElement());
                EXPECT_EQ(node.ParentNode(), doc.RootElement());
                EXPECT_EQ(node.OwnerDocument(), &doc);
                node.SetParentNode(nullptr);
                EXPECT_EQ(node.ParentNode(), nullptr);
                EXPECT_EQ(node.OwnerDocument(), &doc);
                node.EmitMessage(&node, mlHint, "m");
            });
            EXPECT_EQ(atFirst.size(), swap ? 0u : 1u);
            EXPECT_EQ(atSecond.size(), swap ? 1u : 0u);
        }
    }
}

// Names and values go through the owner's string table, so a node that
// answered the wrong document would read another document's texts.
TEST(NodeOwner, NodesOfTwoDocumentsUseTheirOwnTables) {
    TQuiddoc first, second;
    first.LoadFromText("<a x=\"1\"><b>t</b></a>");
    second.LoadFromText("<!DOCTYPE z SYSTEM \"s\"><z><y q=\"2\"/>u</z>");
    auto loose = std::make_unique<TkxElement>(&second);
    loose->SetName("loose");
    TkxElement stacked(&first);
    stacked.SetName("stacked");
    first.RootElement()->AddSubNode(TkxElement::CreateWithName(&first, "made"));
    EXPECT_EQ(first.SaveToUtf8Text(), "<a x=\"1\"><b>t</b><made/></a>");
    EXPECT_EQ(loose->GetName(), "loose");
    EXPECT_EQ(stacked.GetName(), "stacked");
    for (TXmlNode* node = first.FirstNode(); node; node = first.NextNode(node)) EXPECT_EQ(node->OwnerDocument(), &first);
    for (TXmlNode* node = second.FirstNode(); node; node = second.NextNode(node))
        EXPECT_EQ(node->OwnerDocument(), &second);
}

// Heap nodes of every store join a tree: a node from a program's own
// operator new lies in no arena, so the list must not look for one there.
TEST(NodeOwner, HeapNodesOfEveryStoreJoinATree) {
    TQuiddoc doc, other;
    const std::vector<std::function<std::unique_ptr<TXmlNode>()>> makers = {
        [&] { return TkxCharData::Create(&doc); },
        [&] { return std::make_unique<TkxCharData>(&doc); },
        [&] { return std::unique_ptr<TXmlNode>(new (&other) TkxCharData(&doc)); },
        [&] { return std::make_unique<TOwnHeapText>(&doc); },
    };
    for (size_t first = 0; first < makers.size(); ++first) {
        SCOPED_TRACE(first);
        auto element = TkxElement::CreateWithName(&doc, "e");
        for (size_t i = 0; i < makers.size(); ++i) element->AddSubNode(makers[(first + i) % makers.size()]());
        for (int i = 0; i < element->SubNodeCount(); ++i) {
            EXPECT_EQ(element->SubNodeAt(i)->ParentNode(), element.get());
            EXPECT_EQ(element->SubNodeAt(i)->OwnerDocument(), &doc);
        }
        doc.RootElement()->AddSubNode(std::move(element));
    }
    EXPECT_EQ(doc.SaveToUtf8Text(), "<><e></e><e></e><e></e><e></e></>");
}

TEST(NodeOwner, DetachedNodeKeepsItsDocumentThroughClearAndLosesItWithTheDocument) {
    std::unique_ptr<TXmlNode> kept;
    {
        TQuiddoc doc;
        doc.LoadFromText("<r><a x=\"1\">t</a></r>");
        kept = doc.RootElement()->DetachSubNode(doc.RootElement()->ChildElementAt(0));
        doc.Clear();
        doc.LoadFromText("<other/>");
        EXPECT_EQ(kept->OwnerDocument(), &doc);
    }
    // The document has gone: the node answers none rather than a freed one.
    EXPECT_EQ(kept->OwnerDocument(), nullptr);
    EXPECT_EQ(kept->GetName(), "");
}

// A node outside the arenas is entered in the side table only while it
// lives, and the same address may serve another document afterwards.
TEST(NodeOwner, SideTableEntryGoesWithTheNode) {
    TQuiddoc first, second;
    alignas(TkxCharData) unsigned char place[sizeof(TkxCharData)];
    auto* text = ::new (place) TkxCharData(&first);
    EXPECT_EQ(internal::SideTableOwner(place), &first);
    text->~TkxCharData();
    EXPECT_EQ(internal::SideTableOwner(place), nullptr);
    text = ::new (place) TkxCharData(&second);
    EXPECT_EQ(text->OwnerDocument(), &second);
    text->~TkxCharData();
}

}  // namespace
