// Storage behind loading: sub-node arrays cut from the node arena or the
// heap by size, string table blocks up to large-page size, the index sized
// for a stream's entries, and streams read straight into memory.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kxStreams/FastMemStream.h"
#include "kxStreams/StringStream.h"
#include "kxStringTable/kxStringTable.h"
#include "platform/Exceptions.h"
#include "quiddoc/DocumentInternals.h"
#include "quiddoc/NodeArena.h"
#include "quiddoc/Quiddoc.h"
#include "support/MessageLog.h"
#include "support/ShortReadStream.h"
#include "support/TempFiles.h"

using namespace quiddoc;

namespace {

// Every entry in order and knowing its own index.
void ExpectOrder(const TkxNodeList& list, const std::vector<TXmlNode*>& expected) {
    ASSERT_EQ(list.Count(), static_cast<int>(expected.size()));
    for (int i = 0; i < list.Count(); ++i) {
        EXPECT_EQ(list.NodeAt(i), expected[static_cast<size_t>(i)]) << i;
        EXPECT_EQ(list.IndexOf(expected[static_cast<size_t>(i)]), i);
    }
}

TEST(SubNodeStorage, GrowsByHalfAndShrinksAcrossArenaAndHeap) {
    TQuiddoc doc;
    auto element = doc.MakeElement("list");
    TkxNodeList& list = element->SubNodes();
    std::vector<TXmlNode*> added;
    std::vector<int> capacities;
    for (int i = 0; i < 300; ++i) {
        auto text = TkxCharData::Create(&doc);
        added.push_back(text.get());
        list.Add(std::move(text));
        if (capacities.empty() || capacities.back() != list.Capacity()) capacities.push_back(list.Capacity());
    }
    // Up to 127 entries live in the arena, beyond that on the heap.
    EXPECT_EQ(capacities, (std::vector<int>{4, 6, 9, 13, 19, 28, 42, 63, 94, 141, 211, 316}));
    ExpectOrder(list, added);

    // Back below the arena limit, then empty.
    while (list.Count() > 100) {
        added.pop_back();
        list.Remove(list.LastItem());
    }
    list.ShrinkToFit();
    EXPECT_EQ(list.Capacity(), 100);
    ExpectOrder(list, added);
    list.Insert(0, TkxComment::Create(&doc));
    added.insert(added.begin(), list.NodeAt(0));
    EXPECT_EQ(list.Capacity(), 150);
    ExpectOrder(list, added);

    while (list.Count() > 0) list.Delete(0);
    list.ShrinkToFit();
    EXPECT_EQ(list.Capacity(), 0);
    list.Add(TkxCharData::Create(&doc));
    EXPECT_EQ(list.Capacity(), 4);
}

// Arrays around the arena limit (127 entries and the count in front fill
// the largest slot the arena reuses): every change keeps the order and each
// node's index, and the arena holds the array exactly when it is small.
TEST(SubNodeStorage, ChangesAroundTheArenaLimit) {
    constexpr int kArenaLimit = 127;
    for (const int capacity : {1, 4, kArenaLimit - 1, kArenaLimit, kArenaLimit + 1, 1000}) {
        const std::string label = "capacity " + std::to_string(capacity);
        TQuiddoc doc;
        auto element = doc.MakeElement("list");
        TkxNodeList& list = element->SubNodes();
        const TkxNodeArena& arena = internal::TkxDocumentInternals::NodeArena(doc);
        const int64_t slotsBefore = arena.LiveSlots();
        std::vector<TXmlNode*> expected;
        std::vector<std::unique_ptr<TXmlNode>> taken;
        // Every node made here is alive, in the list or taken out of it.
        const auto expectSlots = [&](const char* step) {
            const int64_t arrays = list.Capacity() > 0 && list.Capacity() <= kArenaLimit ? 1 : 0;
            EXPECT_EQ(arena.LiveSlots() - slotsBefore,
                      static_cast<int64_t>(expected.size() + taken.size()) + arrays)
                << label << ", " << step;
            ExpectOrder(list, expected);
        };

        list.Reserve(capacity, element.get());
        EXPECT_EQ(list.Capacity(), capacity) << label;
        expectSlots("reserved");
        for (int i = 0; i < capacity; ++i) {
            auto text = TkxCharData::Create(&doc);
            expected.push_back(text.get());
            list.Add(std::move(text));
        }
        EXPECT_EQ(list.Capacity(), capacity) << label << ": a reserved list takes its nodes in place";
        expectSlots("filled");

        const int middle = capacity / 2;
        list.Insert(middle, TkxComment::Create(&doc));
        expected.insert(expected.begin() + middle, list.NodeAt(middle));
        EXPECT_EQ(list.Capacity(), capacity < 4 ? 4 : capacity + capacity / 2) << label;
        expectSlots("grown");

        list.Exchange(0, list.Count() - 1);
        std::swap(expected.front(), expected.back());
        expectSlots("exchanged");
        taken.push_back(list.Extract(expected[1]));
        expected.erase(expected.begin() + 1);
        EXPECT_EQ(list.IndexOf(taken.back().get()), -1) << label;
        expectSlots("extracted");
        list.Delete(list.Count() - 1);
        expected.pop_back();
        expectSlots("deleted");
        EXPECT_THROW(list.Delete(list.Count()), EListError) << label;
        EXPECT_THROW(list.Exchange(0, list.Count()), EListError) << label;

        list.ShrinkToFit();
        EXPECT_EQ(list.Capacity(), list.Count()) << label;
        expectSlots("shrunk");
        list.Add(std::move(taken.back()));
        taken.pop_back();
        expected.push_back(list.LastItem());
        expectSlots("added again");
        list.Clear();
        expected.clear();
        EXPECT_EQ(list.Capacity(), 0) << label;
        expectSlots("cleared");
    }
}

// Shrinking an arena array moves it to a slot of its new size and gives the
// old slot back whole, so lists made, shrunk and freed over and over (as a
// streamed load does at every end tag) keep reusing the same slots instead of
// cutting new ones from fresh blocks.
TEST(SubNodeStorage, ShrinkingAndFreeingListsOverAndOverReusesTheirSlots) {
    for (int capacity : {2, 4, 6, 13}) {
        TQuiddoc doc;
        const TkxNodeArena* arena = nullptr;
        int blocksAfterWarmUp = 0;
        for (int round = 0; round < 200000; ++round) {
            auto element = doc.MakeElement("item");
            TkxNodeList& list = element->SubNodes();
            list.Reserve(capacity, element.get());
            list.Add(TkxCharData::Create(&doc));
            list.ShrinkToFit();
            ASSERT_EQ(list.Capacity(), 1);
            if (round == 100) {
                arena = &internal::TkxDocumentInternals::NodeArena(doc);
                blocksAfterWarmUp = arena->BlockCount();
            }
        }
        ASSERT_NE(arena, nullptr);
        EXPECT_EQ(arena->BlockCount(), blocksAfterWarmUp) << "capacity " << capacity;
    }
}

TEST(SubNodeStorage, ListsOutliveTheDocumentTheirNodesCameFrom) {
    std::unique_ptr<TXmlNode> kept;
    TQuiddoc target;
    {
        TQuiddoc source;
        source.LoadFromText("<r><a><b/><c/><d/><e/><f/></a><g>text</g></r>");
        TXmlNode* root = source.RootElement();
        kept = root->DetachSubNode(root->ChildElementAt(0));
    }
    // The source document is gone; the kept node's array, cut from its
    // arena, grows into the target's arena and shrinks again.
    TkxNodeList& list = *kept->SubNodeList();
    ASSERT_EQ(list.Count(), 5);
    std::vector<TXmlNode*> expected(list.begin(), list.end());
    for (int i = 0; i < 20; ++i) {
        auto made = target.MakeElement("n");
        expected.push_back(made.get());
        list.Add(std::move(made));
    }
    ExpectOrder(list, expected);
    list.ShrinkToFit();
    EXPECT_EQ(list.Capacity(), 25);
    ExpectOrder(list, expected);
    kept.reset();  // the sanitizer build checks the memory
}

TEST(SubNodeStorage, WideAndDeepDocumentsLoadAndFree) {
    std::string text = "<r>";
    for (int i = 0; i < 5000; ++i) text += "<i v=\"" + std::to_string(i) + "\">" + std::to_string(i * 7) + "</i>";
    for (int i = 0; i < 2000; ++i) text += "<d>";
    for (int i = 0; i < 2000; ++i) text += "</d>";
    text += "</r>";
    TQuiddoc doc;
    doc.LoadFromText(text);
    const TXmlNode* root = doc.RootElement();
    ASSERT_EQ(root->SubNodeCount(), 5001);
    EXPECT_EQ(root->SubNodeList()->Capacity(), 5001);
    EXPECT_EQ(root->SubNodeAt(4999)->GetValue(), std::to_string(4999 * 7));
    // Loading again empties the first document's arena while its lists go.
    doc.LoadFromText("<r><x/></r>");
    EXPECT_EQ(doc.RootElement()->SubNodeCount(), 1);
}

// Reading makes an element's list at the size the last element of its name
// ended with: whether that guess is too small, right or too large, across
// the arena limit and with attributes or a self-closing tag, every list
// holds its nodes in order and is cut to its count once the element closes.
TEST(SubNodeStorage, ReadListsEndExactWhateverTheSizeOfTheElementBefore) {
    struct TShape {
        int attributes;
        int children;  // -1: self-closing
    };
    const std::vector<TShape> shapes = {
        {0, 1}, {0, 4},   {0, 3},    {2, 5},   {0, 126}, {0, 127}, {0, 128}, {0, 127}, {0, 1000},
        {1, 2}, {2, -1},  {2, -1},   {3, -1},  {0, 0},   {0, 6},   {0, 1},   {0, 1 << 20}, {0, 1},
    };
    std::string text = "<r>";
    for (const TShape& shape : shapes) {
        text += "<a";
        for (int i = 0; i < shape.attributes; ++i) text += " v" + std::to_string(i) + "=\"1\"";
        if (shape.children < 0) {
            text += "/>";
            continue;
        }
        text += ">";
        for (int i = 0; i < shape.children; ++i) text += i % 2 ? "<c/>" : "t<c/>";
        text += "</a>";
    }
    text += "</r>";
    TQuiddoc doc;
    doc.LoadFromText(text);
    const TXmlNode* root = doc.RootElement();
    ASSERT_EQ(root->SubNodeCount(), static_cast<int>(shapes.size()));
    for (size_t i = 0; i < shapes.size(); ++i) {
        const TShape& shape = shapes[i];
        const int children = shape.children < 0 ? 0 : shape.children;
        // An even child comes with a text before it.
        const int expected = shape.attributes + children + (children + 1) / 2;
        const std::string label = "element " + std::to_string(i);
        const TkxNodeList& list = *root->SubNodeAt(static_cast<int>(i))->SubNodeList();
        ASSERT_EQ(list.Count(), expected) << label;
        EXPECT_EQ(list.Capacity(), expected) << label;
        for (int k = 0; k < list.Count(); ++k) ASSERT_EQ(list.IndexOf(list.NodeAt(k)), k) << label;
    }
}

TEST(SymbolStorage, TextsAcrossFullSizeBlocksAndOwnBlocks) {
    TkxSymbolTable table;
    std::vector<std::pair<int32_t, std::string>> texts;
    // About 6 MB of entries fill several full-size blocks; every 5000th entry
    // is larger than a quarter block and gets a block of its own.
    for (int i = 0; i < 60000; ++i) {
        std::string text = "value-" + std::to_string(i) + std::string(static_cast<size_t>(i % 190), 'x');
        if (i % 5000 == 4999) text.append(600 * 1024, static_cast<char>('a' + i % 26));
        texts.emplace_back(table.Intern(text), std::move(text));
    }
    EXPECT_EQ(table.EntryCount(), 60000);
    for (const auto& [id, text] : texts) {
        ASSERT_EQ(table.TextView(id), text) << id;
        ASSERT_EQ(table.Intern(text), id);
    }
}

TEST(SymbolStorage, LoadedTablesKeepLookupsAndDuplicates) {
    TkxSymbolTable source;
    for (int i = 0; i < 3000; ++i) source.Intern("t" + std::to_string(i));
    TkxFastMemStream stream;
    ASSERT_TRUE(source.StoreEntries(stream, source.EntryCount()));

    // The same entries twice: the second copies are duplicates.
    TkxFastMemStream twice;
    WriteTableCardinal(twice, 6000);
    const int64_t firstEntry = [&] {
        TkxFastMemStream count;
        WriteTableCardinal(count, 3000);
        return count.Size();
    }();
    for (int copy = 0; copy < 2; ++copy) {
        stream.SetPosition(firstEntry);
        twice.CopyFrom(stream, stream.Size() - firstEntry);
    }
    twice.SetPosition(0);
    TkxSymbolTable loaded;
    const quiddoc::testing::TMessageLog log(loaded);
    ASSERT_TRUE(loaded.LoadEntries(twice));
    EXPECT_EQ(loaded.EntryCount(), 6000);
    ASSERT_EQ(log.Messages().size(), 3000u);
    EXPECT_EQ(log.Messages().front().Text, "duplicate symbol!");
    EXPECT_EQ(loaded.FindId("t2999"), 3000);
    EXPECT_EQ(loaded.TextView(6000), "t2999");
    EXPECT_EQ(loaded.Intern("new"), 6001);

    // A count far beyond the entries present.
    TkxFastMemStream claimed;
    WriteTableCardinal(claimed, 0x7FFFFFF0u);
    stream.SetPosition(firstEntry);
    claimed.CopyFrom(stream, stream.Size() - firstEntry);
    claimed.SetPosition(0);
    TkxSymbolTable hostile;
    EXPECT_FALSE(hostile.LoadEntries(claimed));
    EXPECT_EQ(hostile.EntryCount(), 3000);
    EXPECT_EQ(hostile.FindId("t0"), 1);
}

TEST(StreamIntoMemory, ReadsWholeSourcesAndFailsOnShortOnes) {
    const std::string content(200000, 'q');
    quiddoc::testing::TShortReadStream source(content, {1, 7000, 65536});
    TkxFastMemStream memory;
    memory.Write("old", 3);
    memory.LoadFrom(source, source.Size());
    EXPECT_EQ(memory.Size(), 200000);
    EXPECT_EQ(memory.Position(), 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(memory.Memory()), 200000), content);

    // A source that ends before the claimed count.
    quiddoc::testing::TShortReadStream shortSource("abc", {2});
    EXPECT_THROW(memory.LoadFrom(shortSource, int64_t{1} << 38), EReadError);
}

TEST(StreamIntoMemory, BinaryFilesLoadLikeTheirText) {
    std::string text = "<?xml version=\"1.0\"?><r>";
    for (int i = 0; i < 2000; ++i) text += "<e k=\"" + std::to_string(i % 17) + "\">v" + std::to_string(i) + "</e>";
    text += "</r>";
    TQuiddoc original;
    original.LoadFromText(text);
    const std::string path = quiddoc::testing::TempPath("load-paths.bxm");
    original.SaveToBinaryFile(path);

    TQuiddoc fromFile;
    fromFile.LoadFromFile(path);
    EXPECT_EQ(fromFile.SaveToText(), original.SaveToText());
    EXPECT_EQ(fromFile.RootElement()->SubNodeAt(1999)->GetValue(), "v1999");
}

// LoadedBinaryForm tells which reader the latest load took; a later text
// load clears it.
TEST(LoadPaths, LoadedBinaryFormFollowsTheLatestLoad) {
    TQuiddoc original;
    original.LoadFromText("<r> <a>x</a> </r>");
    EXPECT_FALSE(original.LoadedBinaryForm());
    TkxFastMemStream binary;
    original.SaveToBinaryStream(binary);
    binary.SetPosition(0);
    TQuiddoc doc;
    doc.LoadFromStream(binary);
    EXPECT_TRUE(doc.LoadedBinaryForm());
    EXPECT_EQ(doc.SaveToText(), original.SaveToText());
    doc.LoadFromText("<r/>");
    EXPECT_FALSE(doc.LoadedBinaryForm());
}

}  // namespace
