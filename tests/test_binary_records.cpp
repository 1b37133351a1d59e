// Node records and string references beyond the format's examples: ids
// across many records, a bad record after good ones, entries that a record
// brings in itself or twice, the table block read from memory and from a
// stream, and the order and form in which a save writes its strings.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "kxStreams/StringStream.h"
#include "quiddoc/Quiddoc.h"
#include "support/BinaryFixtures.h"

namespace quiddoc {
namespace {

using testing::Bytes;
using testing::Hex;
using testing::LoadBinary;
using testing::SaveBinary;
using testing::TLoggedDocument;
using testing::UncodedHeader;

// An entry of the stream form: style 0, length, text (short texts only).
std::string Entry(const std::string& text) { return Bytes({0x00, static_cast<int>(text.size())}) + text; }

// A character data record with its text inline.
std::string InlineText(const std::string& text) { return Bytes({0x02, 0x00}) + Entry(text); }

std::string Cardinal(uint32_t value) {
    std::string bytes;
    for (; value > 0x7F; value >>= 7) bytes += static_cast<char>((value & 0x7F) | 0x80);
    return bytes + static_cast<char>(value);
}

// A character data record that refers to the string with id.
std::string TextRef(int id) { return Bytes({0x02}) + Cardinal(static_cast<uint32_t>(id) + 1); }

std::vector<std::string> TopLevelValues(const TQuiddoc& document) {
    std::vector<std::string> values;
    for (const TXmlNode* node : document.TopLevelNodes()) values.push_back(node->GetValue());
    return values;
}

// count records: even ones hold "t<i>" inline, odd ones refer to the entry
// of the record before, which the table holds only once that record is
// applied.
std::string AlternatingRecords(int count, std::vector<std::string>& values) {
    std::string records;
    int32_t entries = 0;
    for (int i = 0; i < count; ++i) {
        if (i % 2 == 0) {
            values.push_back("t" + std::to_string(i));
            records += InlineText(values.back());
            ++entries;
        } else {
            values.push_back(values.back());
            records += TextRef(entries);
        }
    }
    return records;
}

TEST(BinaryRecords, ManyRecordsKeepTheirIds) {
    // Inline entries are indexed eight entries late: 7 to 9 of them, and
    // runs across the flushes every 100 nodes.
    for (int count : {1, 14, 15, 16, 17, 18, 63, 64, 65, 129, 300}) {
        SCOPED_TRACE(count);
        std::vector<std::string> values;
        const std::string records = AlternatingRecords(count, values);
        TLoggedDocument reader;
        LoadBinary(reader.Doc, UncodedHeader() + Bytes({0x00}) + records + Bytes({0x10}));
        EXPECT_TRUE(reader.Failures().empty());
        EXPECT_EQ(TopLevelValues(reader.Doc), values);
        EXPECT_TRUE(reader.Logged(mlInfo, "total node count: " + std::to_string(count)));
    }
}

// A bad record after `at` good ones: the good ones stay, the bad one ends
// the load with its own message.
TEST(BinaryRecords, BadRecordAfterGoodOnesEndsTheLoadWithItsMessage) {
    struct TCase {
        const char* name;
        std::string bad;  // after at records, whose entries number at / 2 rounded up
        bool last;        // the stream ends with it
        const char* failure;
    };
    for (int at : {1, 62, 63, 64, 65, 128}) {
        const int entries = (at + 1) / 2;
        const std::vector<TCase> cases = {
            {"id one past the table", TextRef(entries + 1), false, "string ID not found"},
            {"kind 17", Bytes({0x11}), false, "unknown element type 17"},
            {"text cut short", Bytes({0x02, 0x00, 0x00, 0x05, 'a', 'b'}), true, "string table entry truncated"},
            {"six-byte cardinal", Bytes({0x02, 0x80, 0x80, 0x80, 0x80, 0x80, 0x01}), false,
             "invalid cardinal reader"},
            {"inline entry, then a bad id", Bytes({0x01, 0x00}) + Entry("n") + Cardinal(entries + 3) + Bytes({0x00}), false,
             "string ID not found"},
        };
        for (const TCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " after " + std::to_string(at));
            std::vector<std::string> values;
            const std::string records = AlternatingRecords(at, values);
            TLoggedDocument reader;
            const std::string rest = c.last ? "" : TextRef(0) + Bytes({0x10});
            LoadBinary(reader.Doc, UncodedHeader() + Bytes({0x00}) + records + c.bad + rest);
            EXPECT_EQ(reader.Failures(), std::vector<std::string>{c.failure});
            EXPECT_EQ(TopLevelValues(reader.Doc), values);
        }
    }
}

// A container's list is sized once from its record's count, but never
// beyond what the bytes left could hold: a count of 2^28 - 1 before a few
// bytes allocates for those bytes only.
TEST(BinaryRecords, SubNodeListsAreSizedFromTheCountWithinTheBytes) {
    std::string children;
    for (int i = 0; i < 5; ++i) children += TextRef(0);
    const std::string element = Bytes({0x00}) + Cardinal(5) + Bytes({0x00, 0x00, 0x00, 0x00, 0x01, 'e', 0x00});
    TLoggedDocument exact;
    LoadBinary(exact.Doc, UncodedHeader() + Bytes({0x00}) + element + children + Bytes({0x10}));
    EXPECT_TRUE(exact.Failures().empty());
    const TXmlNode* root = exact.Doc.TopLevelNodes().FirstItem();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->SubNodeList()->Count(), 5);
    EXPECT_EQ(root->SubNodeList()->Capacity(), 5);

    const std::string claimed =
        Bytes({0x00}) + Cardinal(0x0FFFFFFF) + Bytes({0x00, 0x00, 0x00, 0x00, 0x01, 'e', 0x00});
    TLoggedDocument bounded;
    const std::string stream = UncodedHeader() + Bytes({0x00}) + claimed + children + Bytes({0x10});
    LoadBinary(bounded.Doc, stream);
    EXPECT_FALSE(bounded.Failures().empty());
    root = bounded.Doc.TopLevelNodes().FirstItem();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->SubNodeList()->Count(), 5);
    EXPECT_LE(root->SubNodeList()->Capacity(), static_cast<int>(stream.size()));
}

// The last id of an attribute may name the entry its own name brought in.
TEST(BinaryRecords, RecordMayReferToItsOwnInlineEntry) {
    TLoggedDocument reader;
    LoadBinary(reader.Doc, UncodedHeader() + Bytes({0x00}) + Bytes({0x01, 0x00}) + Entry("same") +
                               Bytes({0x02, 0x00}) + Bytes({0x10}));
    EXPECT_TRUE(reader.Failures().empty());
    const TXmlNode* attribute = reader.Doc.TopLevelNodes().FirstItem();
    ASSERT_NE(attribute, nullptr);
    EXPECT_EQ(attribute->GetName(), "same");
    EXPECT_EQ(attribute->GetValue(), "same");
}

TEST(BinaryRecords, TextHeldTwiceIsReportedAndSavedOnce) {
    // The second copy within and beyond the sixteen entries whose slots are
    // fetched ahead, and beyond the 100 records between progress events,
    // which index what came so far only when they have a handler.
    for (const bool watched : {false, true})
        for (int between : {0, 14, 15, 16, 17, 150}) {
            SCOPED_TRACE(::testing::Message() << between << (watched ? " watched" : ""));
            std::string records = InlineText("same");
            std::vector<std::string> values = {"same"};
            for (int i = 0; i < between; ++i) {
                values.push_back("o" + std::to_string(i));
                records += InlineText(values.back());
            }
            records += InlineText("same") + TextRef(between + 2);
            values.insert(values.end(), {"same", "same"});
            TLoggedDocument reader;
            int progressEvents = 0;
            if (watched)
                reader.Doc.OnStreamProgress = [&](TQuiddoc* document, int64_t) {
                    // Every entry read so far can be looked up.
                    const int32_t entries = document->SymbolTable()->EntryCount();
                    if (entries > 0) {
                        EXPECT_EQ(document->SymbolTable()->FindId("same"), 1);
                    }
                    if (entries > 1 && entries - 2 < between) {
                        EXPECT_EQ(document->SymbolTable()->FindId("o" + std::to_string(entries - 2)), entries);
                    }
                    ++progressEvents;
                };
            LoadBinary(reader.Doc, UncodedHeader() + Bytes({0x00}) + records + Bytes({0x10}));
            EXPECT_EQ(reader.Failures(), std::vector<std::string>{"duplicate symbol!"});
            EXPECT_EQ(TopLevelValues(reader.Doc), values);
            EXPECT_EQ(reader.Doc.SymbolTable()->Intern("same"), 1);
            EXPECT_EQ(reader.Doc.SymbolTable()->FindId("o13"), between > 13 ? 15 : -1);
            EXPECT_EQ(reader.Doc.SymbolTable()->EntryCount(), between + 2);
            if (watched) {
                EXPECT_GE(progressEvents, 1 + (between + 3) / 100);
            }
        }

    TLoggedDocument reader;
    LoadBinary(reader.Doc, UncodedHeader() + Bytes({0x00}) + InlineText("same") + InlineText("other") +
                               InlineText("same") + TextRef(3) + Bytes({0x10}));

    const std::string saved = SaveBinary(reader.Doc);
    EXPECT_EQ(saved.find("same"), saved.rfind("same")) << Hex(saved);
    TLoggedDocument again;
    LoadBinary(again.Doc, saved);
    EXPECT_TRUE(again.Failures().empty());
    EXPECT_EQ(TopLevelValues(again.Doc), TopLevelValues(reader.Doc));
}

// A table block of `count` entries "e0", "e1", ...
std::string TableBlock(int count) {
    std::string block = Bytes({count});
    for (int i = 0; i < count; ++i) block += Entry("e" + std::to_string(i));
    return block;
}

struct TTableLoad {
    bool Loaded = false;
    int64_t BytesRead = 0;
    std::vector<std::string> Texts;
    std::vector<std::string> Messages;
};

TTableLoad LoadTableFromStream(const std::string& block) {
    TLoggedDocument document;
    TkxSymbolTable& table = *document.Doc.SymbolTable();
    TkxStringStream stream(block);
    TTableLoad load;
    load.Loaded = table.LoadEntries(stream);
    load.BytesRead = stream.Position();
    for (int32_t id = 1; id <= table.EntryCount(); ++id) load.Texts.push_back(table.TextOf(id));
    load.Messages = document.Messages();
    return load;
}

TTableLoad LoadTableFromMemory(const std::string& block) {
    TLoggedDocument document;
    TkxSymbolTable& table = *document.Doc.SymbolTable();
    size_t used = 0;
    TTableLoad load;
    load.Loaded = table.LoadEntries(reinterpret_cast<const uint8_t*>(block.data()), block.size(), used);
    load.BytesRead = static_cast<int64_t>(used);
    for (int32_t id = 1; id <= table.EntryCount(); ++id) load.Texts.push_back(table.TextOf(id));
    load.Messages = document.Messages();
    return load;
}

// Entries are read from memory in batches of 16; wherever the block breaks
// off, the outcome is the stream reader's.
TEST(BinaryRecords, TableBlockFromMemoryReadsAsFromAStream) {
    const std::string forty = TableBlock(40);
    const size_t entry16 = TableBlock(16).size() - 1;  // where entry 16 starts in forty (count byte aside)
    struct TCase {
        const char* name;
        std::string block;
    };
    const std::vector<TCase> cases = {
        {"whole", forty},
        {"empty", Bytes({0x00})},
        {"no count", ""},
        {"duplicate at 17", Bytes({18}) + TableBlock(17).substr(1) + Entry("e3")},
        {"cut inside the text of entry 16", forty.substr(0, 1 + entry16 + 3)},
        {"cut before entry 32", forty.substr(0, TableBlock(32).size())},
        {"cut after the style of entry 16", forty.substr(0, 1 + entry16 + 1)},
        {"six-byte length at entry 16",
         Bytes({40}) + TableBlock(16).substr(1) + Bytes({0x00, 0x80, 0x80, 0x80, 0x80, 0x80, 0x01})},
        {"count far beyond the bytes", Bytes({0xC0, 0x84, 0x3D}) + TableBlock(3).substr(1)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TTableLoad expected = LoadTableFromStream(c.block);
        const TTableLoad got = LoadTableFromMemory(c.block);
        EXPECT_EQ(got.Loaded, expected.Loaded);
        EXPECT_EQ(got.BytesRead, expected.BytesRead);
        EXPECT_EQ(got.Texts, expected.Texts);
        EXPECT_EQ(got.Messages, expected.Messages);
    }
    EXPECT_EQ(LoadTableFromMemory(forty).Texts.size(), 40u);
    EXPECT_FALSE(LoadTableFromMemory(forty.substr(0, TableBlock(32).size())).Loaded);
}

// Strings used equally often may come in any order, but always in the same
// one: a document saves to the same bytes as before. The order below is the
// one the quicksort by uses has always given for this document.
TEST(BinaryRecords, EquallyUsedStringsKeepTheirOrder) {
    std::string xml = "<r>";
    std::vector<int> order;
    for (int rep = 0; rep < 3; ++rep)
        for (int i = 0; i < 30; ++i)
            if (rep < 2 || i % 3 == 0) order.push_back(i);
    for (size_t k = 0; k < order.size(); k += 2) xml += "<n" + std::to_string(order[k]) + "/>";
    for (size_t k = 1; k < order.size(); k += 2) xml += "<n" + std::to_string(order[k]) + "/>";
    xml += "</r>";

    TQuiddoc document;
    document.LoadFromText(xml);
    SaveBinary(document);
    const TkxSymbolTable& table = *document.SymbolTable();
    std::vector<std::string> shared;
    for (int32_t id = 1; id <= table.RepeatedCount(); ++id) shared.emplace_back(table.Symbol(id)->View());
    EXPECT_EQ(shared, (std::vector<std::string>{"n12", "n21", "n24", "n15", "n18", "n9",  "n0",  "n27", "n6",  "n3",
                                                "n7",  "n11", "n13", "n25", "n29", "n23", "n17", "n19", "n5",  "n10",
                                                "n14", "n8",  "n2",  "n4",  "n16", "n28", "n1",  "n26", "n20", "n22"}));
}

// The renumbering alone leaves the ids that a save leaves.
TEST(BinaryRecords, PreparedIdsAreTheIdsASaveLeaves) {
    const std::string xml =
        "<!DOCTYPE r SYSTEM \"r.dtd\"><r a=\"1\" b=\"x\"><c>t</c><c>t</c><?pi r?><!--x--><d e=\"1\"/></r>";
    TQuiddoc saved;
    saved.LoadFromText(xml);
    TQuiddoc prepared;
    prepared.LoadFromText(xml);
    SaveBinary(saved);
    TkxBinaryXml codec(&prepared);
    codec.SetDocument(&prepared);
    codec.PrepareStringIds();

    const TkxSymbolTable& savedTable = *saved.SymbolTable();
    const TkxSymbolTable& preparedTable = *prepared.SymbolTable();
    ASSERT_EQ(preparedTable.EntryCount(), savedTable.EntryCount());
    EXPECT_EQ(preparedTable.RepeatedCount(), savedTable.RepeatedCount());
    for (int32_t id = 1; id <= savedTable.EntryCount(); ++id)
        EXPECT_EQ(preparedTable.Symbol(id)->View(), savedTable.Symbol(id)->View()) << id;
    EXPECT_EQ(prepared.SaveToUtf8Text(), saved.SaveToUtf8Text());
}

// Counting uses on the entries or passing them by id orders alike.
TEST(BinaryRecords, UseCountsByIdOrderLikeCountedUses) {
    TkxSymbolTable counted;
    TkxSymbolTable given;
    std::vector<uint32_t> uses(1, 0);
    uint64_t state = 7;
    for (int i = 0; i < 500; ++i) {
        const std::string text = "s" + std::to_string(i);
        counted.Intern(text);
        given.Intern(text);
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        uses.push_back(static_cast<uint32_t>(state >> 60));  // 0..15: many ties
        for (uint32_t u = 0; u < uses.back(); ++u) counted.CountUse(i + 1);
    }
    std::vector<int32_t> countedRemap;
    std::vector<int32_t> givenRemap;
    counted.OrderByUse(countedRemap);
    given.OrderByUse(uses, givenRemap);
    EXPECT_EQ(givenRemap, countedRemap);
    EXPECT_EQ(given.RepeatedCount(), counted.RepeatedCount());
    for (int32_t id = 1; id <= given.EntryCount(); ++id) {
        ASSERT_EQ(given.Symbol(id)->View(), counted.Symbol(id)->View());
        ASSERT_EQ(given.UsesOf(id), counted.UsesOf(id));
        ASSERT_EQ(given.Intern(given.Symbol(id)->View()), id);
    }
}

TEST(BinaryRecords, StringReferenceForms) {
    TQuiddoc document;
    TXmlNode* root = document.RootElement();
    root->SetName("list");
    for (int i = 0; i < 2; ++i) root->AppendNewSubNode("item");
    TkxBinaryXml codec(&document);
    codec.SetDocument(&document);
    codec.PrepareStringIds();  // "item" becomes the one shared string, id 1
    const TkxSymbolTable& table = *document.SymbolTable();
    ASSERT_EQ(table.RepeatedCount(), 1);
    ASSERT_EQ(table.Symbol(2)->View(), "list");
    struct TCase {
        int32_t id;
        std::string bytes;
    };
    const std::vector<TCase> cases = {
        {0, Bytes({0x01})},                        // the empty text
        {1, Bytes({0x02})},                        // shared
        {2, Bytes({0x00}) + Entry("list")},        // used once: inline
        {table.EntryCount() + 1, Bytes({0x01})},   // not in the table: the empty text
        {-4, Bytes({0x01})},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.id);
        TkxStringStream out;
        codec.WriteStringRef(out, c.id);
        EXPECT_EQ(Hex(out.ContentText()), Hex(c.bytes));
    }
}

}  // namespace
}  // namespace quiddoc
