// Node storage: slot reuse per size, blocks given back when a document is
// emptied, and nodes that outlive their document or were made without one.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/AlignedBlocks.h"
#include "quiddoc/DocumentInternals.h"
#include "quiddoc/NodeArena.h"
#include "quiddoc/Quiddoc.h"

using namespace quiddoc;

namespace {

// Frees an owned arena at the end of a test.
struct TOwnedArena {
    TkxNodeArena* arena = TkxNodeArena::Create();
    ~TOwnedArena() { arena->ReleaseOwner(); }
};

TEST(NodeArena, FreedSlotIsReusedOnlyForItsSize) {
    TOwnedArena owned;
    TkxNodeArena& arena = *owned.arena;
    void* keep = arena.Allocate(8);  // keeps the arena from rewinding
    void* a = arena.Allocate(64);
    void* b = arena.Allocate(72);
    TkxNodeArena::Free(a, 64);
    void* other = arena.Allocate(72);
    EXPECT_NE(other, a);
    EXPECT_EQ(arena.Allocate(64), a);
    // 60 rounds up to the same slot size as 64.
    TkxNodeArena::Free(a, 64);
    EXPECT_EQ(arena.Allocate(60), a);
    EXPECT_EQ(arena.LiveSlots(), 4);
    const std::vector<std::pair<void*, size_t>> taken = {{keep, 8}, {a, 60}, {b, 72}, {other, 72}};
    for (auto [slot, size] : taken) TkxNodeArena::Free(slot, size);
    EXPECT_EQ(arena.LiveSlots(), 0);
}

TEST(NodeArena, SlotsSpanBlocksAndEmptyArenaKeepsOneBlock) {
    TOwnedArena owned;
    TkxNodeArena& arena = *owned.arena;
    const size_t count = 3 * kAlignedBlockSize / 64;
    std::vector<void*> slots;
    std::set<void*> distinct;
    for (size_t i = 0; i < count; ++i) {
        slots.push_back(arena.Allocate(64));
        distinct.insert(slots.back());
        *static_cast<size_t*>(slots.back()) = i;  // every slot is writable
    }
    EXPECT_EQ(distinct.size(), count);
    EXPECT_GE(arena.BlockCount(), 3);
    for (size_t i = 0; i < count; ++i) EXPECT_EQ(*static_cast<size_t*>(slots[i]), i) << i;
    for (void* slot : slots) TkxNodeArena::Free(slot, 64);
    EXPECT_EQ(arena.BlockCount(), 1);
    // Rewound: the next slot comes from the start of the kept block.
    void* again = arena.Allocate(64);
    EXPECT_EQ(AlignedBlockOf(again), AlignedBlockOf(slots.front()));
    TkxNodeArena::Free(again, 64);
}

TEST(NodeArena, DocumentGivesBlocksBackWhenLoadingAgain) {
    std::string big = "<r>";
    while (big.size() < 4 * kAlignedBlockSize) big += "<item n=\"1\">text</item>";
    big += "</r>";
    TQuiddoc doc;
    doc.LoadFromText(big);
    EXPECT_GT(internal::TkxDocumentInternals::NodeArena(doc).BlockCount(), 1);
    doc.LoadFromText("<r></r>");
    EXPECT_EQ(internal::TkxDocumentInternals::NodeArena(doc).BlockCount(), 1);
    ASSERT_NE(doc.RootElement(), nullptr);
    EXPECT_EQ(doc.RootElement()->GetName(), "r");
}

TEST(NodeArena, NodeOutlivesItsDocument) {
    std::unique_ptr<TXmlNode> kept;
    {
        TQuiddoc doc;
        doc.LoadFromText("<r><a x=\"1\">t</a><b/></r>");
        TXmlNode* root = doc.RootElement();
        kept = root->DetachSubNode(root->ChildElementAt(0));
        ASSERT_TRUE(kept);
        EXPECT_EQ(kept->GetName(), "a");
    }
    kept.reset();  // its arena goes with it; the sanitizer build checks the memory
}

TEST(NodeArena, NodesWithoutDocumentArenaAndFailedConstruction) {
    TQuiddoc doc;
    auto made = std::make_unique<TkxElement>(&doc);  // plain new: the shared arena
    made->SetName("loose");
    doc.RootElement()->AddSubNode(std::move(made));
    EXPECT_EQ(doc.RootElement()->ChildElementAt(0)->GetName(), "loose");

    const int64_t live = TkxNodeArena::Shared().LiveSlots();
    EXPECT_THROW(TkxElement::Create(nullptr), EQuiddocError);
    EXPECT_THROW(std::make_unique<TkxCharData>(nullptr), EQuiddocError);
    EXPECT_EQ(TkxNodeArena::Shared().LiveSlots(), live);
}

}  // namespace

namespace {

// Counts its destructions, so a test can tell whether a document ran it.
class TCountedElement : public TkxElement {
public:
    using TkxElement::TkxElement;
    ~TCountedElement() override { ++destroyed; }
    static inline thread_local int destroyed = 0;  // per thread: documents may load on several
};

}  // namespace

// A document is dropped with its arena in one step only when nothing else
// lives there; a node kept from its tree or a class of the program's own
// is freed node by node as before.
TEST(NodeArena, DocumentDropsItsArenaOnlyWhenNothingElseLivesThere) {
    std::unique_ptr<TXmlNode> kept;
    {
        TQuiddoc doc;
        doc.LoadFromText("<r><a x=\"1\">t</a><b/>" + std::string(3000, ' ') + "<c>u</c></r>");
        kept = doc.RootElement()->DetachSubNode(doc.RootElement()->ChildElementAt(2));
        ASSERT_EQ(kept->GetName(), "c");
    }
    // Its texts went with the document's table; the node and its sub-node
    // are still there (the sanitizer build checks the memory).
    ASSERT_EQ(kept->SubNodeCount(), 1);
    EXPECT_EQ(kept->SubNodeAt(0)->GetKind(), TkxNodeKind::CharData);
    EXPECT_EQ(kept->SubNodeAt(0)->ParentNode(), kept.get());
    kept.reset();

    TCountedElement::destroyed = 0;
    {
        TQuiddoc doc;
        doc.LoadFromText("<r><a/></r>");
        doc.RootElement()->AddSubNode(std::unique_ptr<TXmlNode>(new (&doc) TCountedElement(&doc)));
    }
    EXPECT_EQ(TCountedElement::destroyed, 1);
}

namespace {

// A binary document: an element with a sub-node array on the C heap beside
// small ones in the arena.
std::string BinaryFixture() {
    std::string text = "<r><a x=\"1\">t</a><b/><c>u</c><w>";
    for (int i = 0; i < 300; ++i) text += "<i/>";
    text += "</w></r>";
    TQuiddoc source;
    source.LoadFromText(text);
    TkxStringStream binary;
    source.SaveToBinaryStream(binary);
    return binary.ContentText();
}

void LoadBinary(TQuiddoc& doc, const std::string& bytes) {
    TkxFastMemStream stream;
    stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    stream.SetPosition(0);
    doc.LoadFromBinaryStream(stream);
}

TXmlNode* Child(TQuiddoc& doc, std::string_view name) {
    TXmlNode* root = doc.RootElement();
    for (int i = 0; i < root->ChildElementCount(); ++i)
        if (root->ChildElementAt(i)->GetName() == name) return root->ChildElementAt(i);
    return nullptr;
}

std::unique_ptr<TXmlNode> Counted(TQuiddoc* arenaOf, TQuiddoc& owner) {
    return std::unique_ptr<TXmlNode>(arenaOf ? new (arenaOf) TCountedElement(&owner) : new TCountedElement(&owner));
}

// Changes to a binary-loaded tree that each leave one counted node to be
// freed with the document.
struct TTreeChange {
    const char* Change;
    std::function<void(TQuiddoc&)> Apply;
};

std::vector<TTreeChange> TreeChanges() {
    return {
        {"plain-new node through the list",
         [](TQuiddoc& doc) { static_cast<TkxElement*>(Child(doc, "a"))->SubNodes().Add(Counted(nullptr, doc)); }},
        {"node made in the arena",
         [](TQuiddoc& doc) { Child(doc, "b")->AddSubNode(Counted(&doc, doc)); }},
        {"node appended to the long list",
         [](TQuiddoc& doc) { Child(doc, "w")->AddSubNode(Counted(nullptr, doc)); }},
        {"nodes of no document alone at the top (a heap array), the arena emptied since",
         [](TQuiddoc& doc) {
             TkxNodeList& top = doc.TopLevelNodes();
             top.Clear();
             for (int i = 0; i < TkxNodeList::kMaxArenaItems; ++i) top.Add(std::make_unique<TkxCharData>(&doc));
             top.Add(Counted(nullptr, doc));
             TkxElement::Create(&doc).reset();
         }},
        {"node of another document moved in",
         [](TQuiddoc& doc) {
             TQuiddoc other;
             auto* holder = static_cast<TkxElement*>(Child(doc, "c"));
             holder->SubNodes().Add(Counted(&other, other));
         }},
    };
}

}  // namespace

// A binary load fills a sealed arena, which the document drops whole. Any
// change that may put a node of elsewhere into the tree, or keep one of the
// tree's nodes out of it, unseals it: the nodes are then freed one by one,
// running the destructors of nodes that are not the library's and leaving
// kept nodes alone.
TEST(NodeArena, BinaryLoadedTreeIsDroppedWholeOnlyWhileSealed) {
    const std::string bytes = BinaryFixture();
    {
        TQuiddoc doc;
        LoadBinary(doc, bytes);
        ASSERT_EQ(Child(doc, "w")->SubNodeCount(), 300);
        EXPECT_TRUE(internal::TkxDocumentInternals::NodeArena(doc).Sealed());
        TQuiddoc text;
        text.LoadFromText("<r/>");
        EXPECT_FALSE(internal::TkxDocumentInternals::NodeArena(text).Sealed());
    }

    for (const TTreeChange& change : TreeChanges()) {
        SCOPED_TRACE(change.Change);
        TCountedElement::destroyed = 0;
        {
            TQuiddoc doc;
            LoadBinary(doc, bytes);
            change.Apply(doc);
            // An arena emptied since is sealed afresh.
            const TkxNodeArena& arena = internal::TkxDocumentInternals::NodeArena(doc);
            EXPECT_FALSE(arena.Sealed() && arena.LiveSlots() > 0);
        }
        EXPECT_EQ(TCountedElement::destroyed, 1);
    }

    // Kept nodes, with their sub-nodes and arrays, outlive the document (the
    // sanitizer build checks the memory).
    for (const char* name : {"c", "w"}) {
        SCOPED_TRACE(name);
        std::unique_ptr<TXmlNode> kept;
        int subNodes = 0;
        {
            TQuiddoc doc;
            LoadBinary(doc, bytes);
            TXmlNode* child = Child(doc, name);
            subNodes = child->SubNodeCount();
            kept = doc.RootElement()->DetachSubNode(child);
        }
        ASSERT_EQ(kept->SubNodeCount(), subNodes);
        EXPECT_EQ(kept->SubNodeAt(subNodes - 1)->ParentNode(), kept.get());
    }
}

// Documents on two threads at once: a change to a tree always unseals its own
// arena, whatever the other thread seals or changes meanwhile, and each tree
// frees exactly what it holds (the sanitizer builds check the memory).
TEST(NodeArena, TreesChangedOnTwoThreadsAtOnceAreEachFreedRight) {
    const std::string bytes = BinaryFixture();
    const std::vector<TTreeChange> changes = TreeChanges();
    constexpr int kRounds = 200;
    std::atomic<int> stillSealed{0};
    std::atomic<int> wrongCounts{0};
    std::atomic<int> brokenKeptNodes{0};
    const auto work = [&](int first) {
        for (int round = 0; round < kRounds; ++round) {
            TCountedElement::destroyed = 0;
            std::unique_ptr<TXmlNode> kept;
            {
                TQuiddoc doc;
                LoadBinary(doc, bytes);
                changes[static_cast<size_t>(first + round) % changes.size()].Apply(doc);
                const TkxNodeArena& arena = internal::TkxDocumentInternals::NodeArena(doc);
                if (arena.Sealed() && arena.LiveSlots() > 0) ++stillSealed;
                // A document beside it, left as loaded or with a node kept
                // from it.
                TQuiddoc second;
                LoadBinary(second, bytes);
                if (round % 3 == 0) kept = second.RootElement()->DetachSubNode(Child(second, "w"));
            }
            if (TCountedElement::destroyed != 1) ++wrongCounts;
            if (kept && (kept->SubNodeCount() < 300 || kept->SubNodeAt(299)->ParentNode() != kept.get()))
                ++brokenKeptNodes;
        }
    };
    std::thread other(work, 1);
    work(0);
    other.join();
    EXPECT_EQ(stillSealed, 0);
    EXPECT_EQ(wrongCounts, 0);
    EXPECT_EQ(brokenKeptNodes, 0);
}
