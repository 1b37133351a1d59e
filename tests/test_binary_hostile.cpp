// Binary streams from outside may claim anything: each malformed stream ends
// the load with a failure message, keeps the nodes read completely, and
// leaves a document that saves and loads again.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "quiddoc/Quiddoc.h"
#include "support/BinaryFixtures.h"
#include "support/DocumentGenerator.h"
#include "support/LoadTrace.h"

namespace quiddoc {
namespace {

using testing::Bytes;
using testing::GenerateXmlDocument;
using testing::Hex;
using testing::LoadBinary;
using testing::SaveBinary;
using testing::TopLevelShape;
using testing::TLoggedDocument;
using testing::UncodedHeader;

int64_t NodeCount(const TQuiddoc& document) {
    int64_t count = 0;
    for (const TXmlNode* node = document.FirstNode(); node; node = document.NextNode(node)) ++count;
    return count;
}

// The failures that end a load. A stream may hold one text twice; each
// copy is then reported as "duplicate symbol!" and loading goes on.
std::vector<std::string> LoadFailures(const TLoggedDocument& document) {
    std::vector<std::string> failures;
    for (const std::string& failure : document.Failures())
        if (failure != "duplicate symbol!") failures.push_back(failure);
    return failures;
}

// The loaded tree is whole: it saves as text and as binary, and the binary
// loads again without any failure (a text held twice is saved once) and with
// as many nodes.
void ExpectConsistent(TQuiddoc& document, const std::string& label) {
    const int64_t count = NodeCount(document);
    document.SaveToUtf8Text();
    TLoggedDocument again;
    LoadBinary(again.Doc, SaveBinary(document));
    EXPECT_EQ(NodeCount(again.Doc), count) << label;
    EXPECT_TRUE(again.Failures().empty()) << label << ": " << again.Failures().front();
}

// Element "a" (name inline) with the given sub-node count.
std::string ElementA(int subNodeCount) {
    return Bytes({0x00, subNodeCount, 0x00, 0x00, 0x00, 0x00, 0x01, 'a', 0x00});
}

TEST(BinaryHostile, MalformedStreamsEndWithTheirMessage) {
    const std::string head = UncodedHeader();
    const std::string noTable = head + Bytes({0x00});
    struct TCase {
        const char* name;
        std::string bytes;
        const char* message;
        const char* shape;
    };
    const std::vector<TCase> cases = {
        {"table entry longer than the stream", head + Bytes({0x01, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F, 'a', 'b'}),
         "string table entry truncated", ""},
        {"table count far beyond the stream", head + Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0x0F, 0x00, 0x01, 'a'}),
         "invalid string table entry", ""},
        {"inline entry longer than the stream",
         noTable + ElementA(0) + Bytes({0x02, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x7F, 'x', 'y'}),
         "string table entry truncated", "a"},
        {"stream cut inside a record", noTable + ElementA(0) + Bytes({0x00, 0x00, 0x00}),
         "unexpected end of binary stream", "a"},
        {"stream cut inside a header", Bytes({'$', 'B', 'X', 'M', 0x02, 'n', 'o'}), "unexpected end of binary stream",
         "kept"},
        {"cardinal of six bytes", noTable + ElementA(0) + Bytes({0x80, 0x80, 0x80, 0x80, 0x80, 0x01}),
         "invalid cardinal reader", "a"},
        {"fifth byte beyond 32 bits", noTable + ElementA(0) + Bytes({0x02, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}),
         "invalid cardinal reader", "a"},
        {"version of six bytes", Bytes({'$', 'B', 'X', 'M', 0x82, 0x80, 0x80, 0x80, 0x80, 0x00}),
         "invalid cardinal reader", "kept"},
        {"string id the table does not hold", noTable + ElementA(0) + Bytes({0x02, 0x05, 0x10}),
         "string ID not found", "a"},
        {"largest kind", noTable + ElementA(0) + Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0x0F}),
         "unknown element type 4294967295", "a"},
        {"sub-node count that never closes",
         noTable + Bytes({0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F, 0x00, 0x00, 0x00, 0x00, 0x01, 'a', 0x00}) +
             Bytes({0x02, 0x01, 0x02, 0x01}),
         "unexpected end of binary stream", "a('','')"},
        {"end record inside a container", noTable + ElementA(2) + Bytes({0x02, 0x01, 0x10}),
         "binary node records end inside an open container", "a('')"},
    };
    for (const TCase& test : cases) {
        TLoggedDocument reader;
        reader.Doc.RootElement()->SetName("kept");
        LoadBinary(reader.Doc, test.bytes);
        const std::vector<std::string> failures = reader.Failures();
        ASSERT_FALSE(failures.empty()) << test.name;
        EXPECT_EQ(failures.front(), test.message) << test.name;
        EXPECT_EQ(TopLevelShape(reader.Doc), test.shape) << test.name;
        ExpectConsistent(reader.Doc, test.name);
    }
}

// A stream that holds a text twice loads both copies; a save merges them.
TEST(BinaryHostile, TextHeldTwiceIsSavedOnce) {
    TLoggedDocument reader;
    LoadBinary(reader.Doc, UncodedHeader() + Bytes({0x02, 0x00, 0x01, 'a', 0x00, 0x01, 'a'}) +
                               Bytes({0x00, 0x01, 0x00, 0x01, 0x02, 0x00, 0x02, 0x03, 0x10}));
    EXPECT_EQ(reader.Failures(), std::vector<std::string>{"duplicate symbol!"});
    EXPECT_EQ(TopLevelShape(reader.Doc), "a('a')");
    EXPECT_EQ(reader.Doc.RootElement()->GetValue(), "a");

    const std::string saved = SaveBinary(reader.Doc);
    EXPECT_EQ(Hex(saved), Hex(UncodedHeader() + Bytes({0x01, 0x00, 0x01, 'a'}) +
                              Bytes({0x00, 0x01, 0x00, 0x01, 0x02, 0x00, 0x02, 0x02, 0x10})));
}

// Indices that point past the sub-nodes are kept within them: no head nodes
// beyond the list, no value node outside it.
TEST(BinaryHostile, HeadCountAndValueIndexStayWithinTheSubNodes) {
    TLoggedDocument reader;
    LoadBinary(reader.Doc, UncodedHeader() + Bytes({0x00}) + Bytes({0x00, 0x01, 0x09, 0x0A, 0x00, 0x00, 0x01, 'a', 0x00}) +
                               Bytes({0x02, 0x00, 0x00, 0x01, 'v', 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F, 0x00,
                                      0x00, 0x00, 0x01, 'b', 0x00, 0x10}));
    ASSERT_TRUE(reader.Failures().empty()) << reader.Failures().front();
    ASSERT_EQ(TopLevelShape(reader.Doc), "a('v') b");
    const auto* a = static_cast<TkxElement*>(reader.Doc.TopLevelNodes().NodeAt(0));
    const auto* b = static_cast<TkxElement*>(reader.Doc.TopLevelNodes().NodeAt(1));
    EXPECT_EQ(a->HeadCount(), 1);
    EXPECT_EQ(a->ValueIndex(), -1);
    EXPECT_EQ(b->HeadCount(), 0);
    EXPECT_EQ(a->GetValue(), "");
    ExpectConsistent(reader.Doc, "indices");
}

// A container that claims more sub-nodes than any list holds, with its value
// node past the largest index kept: the list is sized by the bytes left, and
// the load ends with no value node.
TEST(BinaryHostile, ValueIndexBeyondAnyListIsNoValueNode) {
    TLoggedDocument reader;
    const std::string subNodes = Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0x07});        // 2^31 - 1
    const std::string valuePlusOne = Bytes({0x85, 0x80, 0x80, 0x80, 0x04});    // 2^30 + 5
    const std::string bytes = UncodedHeader() + Bytes({0x00, 0x00}) + subNodes + Bytes({0x00}) + valuePlusOne +
                              Bytes({0x00, 0x00, 0x01, 'a', 0x02, 0x02, 0x00, 0x00, 0x01, 'v', 0x10});
    LoadBinary(reader.Doc, bytes);
    EXPECT_EQ(LoadFailures(reader), std::vector<std::string>{"binary node records end inside an open container"});
    const auto* a = static_cast<const TkxElement*>(reader.Doc.RootElement());
    ASSERT_EQ(TopLevelShape(reader.Doc), "a('v')");
    EXPECT_EQ(a->ValueIndex(), -1);
    EXPECT_EQ(a->NodeClosingStyle(), csSelfClose);
    EXPECT_LE(a->SubNodes().Capacity(), static_cast<int>(bytes.size()));
    ExpectConsistent(reader.Doc, "value index");
}

// Containers nested in one another, each claiming 2^31 - 1 sub-nodes: each
// list is sized from what the bytes left hold beyond what the containers
// around it have reserved, so all of them together (with the lists grown
// for the one sub-node each receives) take fewer entries than the stream has
// bytes, not half the bytes left each.
TEST(BinaryHostile, NestedHugeCountsReserveNoMoreThanTheBytesHold) {
    constexpr int kDepth = 2000;
    std::string bytes = UncodedHeader() + Bytes({0x00});
    for (int i = 0; i < kDepth; ++i)
        bytes += Bytes({0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x07, 0x00, 0x00, 0x00, 0x00, 0x01, 'a', 0x00});
    bytes += Bytes({0x10});
    TLoggedDocument reader;
    LoadBinary(reader.Doc, bytes);
    EXPECT_EQ(LoadFailures(reader), std::vector<std::string>{"binary node records end inside an open container"});
    int64_t depth = 0;
    int64_t reserved = 0;
    for (const TXmlNode* node = reader.Doc.RootElement(); node; node = node->SubNodeAt(0)) {
        ++depth;
        reserved += static_cast<const TkxContainerNode*>(node)->SubNodes().Capacity();
    }
    EXPECT_EQ(depth, kDepth);
    EXPECT_LE(reserved, static_cast<int64_t>(bytes.size()));
}

// A closing style of no known value is read as csUnset, and saved so.
TEST(BinaryHostile, UnknownClosingStyleIsReadAsUnset) {
    struct Case {
        std::vector<int> stored;  // the cardinal's bytes
        TkxClosingStyle read;
    };
    const Case cases[] = {{{0x01}, csEndTag}, {{0x02}, csSelfClose}, {{0x03}, csUnset},
                          {{0xC8, 0x01}, csUnset}, {{0x82, 0x02}, csSelfClose}};
    // Empty table, then the element "a" up to its closing style.
    const std::string element = UncodedHeader() + Bytes({0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 'a'});
    for (const Case& c : cases) {
        std::string closing;
        for (int byte : c.stored) closing += static_cast<char>(byte);
        TLoggedDocument reader;
        LoadBinary(reader.Doc, element + closing + Bytes({0x10}));
        ASSERT_TRUE(reader.Failures().empty()) << reader.Failures().front();
        const auto* a = static_cast<const TkxElement*>(reader.Doc.RootElement());
        EXPECT_EQ(a->NodeClosingStyle(), c.read) << Hex(closing);
        EXPECT_EQ(Hex(SaveBinary(reader.Doc)), Hex(element + Bytes({c.read, 0x10}))) << Hex(closing);
    }
}

// Every proper prefix of a valid stream lacks the end record: each fails,
// keeps no more nodes than the whole stream gives, and stays consistent.
TEST(BinaryHostile, EveryTruncationFailsCleanly) {
    TQuiddoc source;
    source.LoadFromText(GenerateXmlDocument(5));
    const std::string bytes = SaveBinary(source);
    const int64_t fullCount = NodeCount(source);
    ASSERT_GT(bytes.size(), 200u);
    for (size_t length = 0; length < bytes.size(); ++length) {
        TLoggedDocument reader;
        LoadBinary(reader.Doc, bytes.substr(0, length));
        const std::string label = "prefix " + std::to_string(length);
        ASSERT_EQ(LoadFailures(reader).size(), 1u) << label;
        ASSERT_LE(NodeCount(reader.Doc), fullCount) << label;
        if (length % 16 == 0) ExpectConsistent(reader.Doc, label);
    }
}

uint64_t NextRandom(uint64_t& state) {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Random bytes overwritten in the payload of valid streams: whatever the
// load makes of them, it ends and leaves a consistent document.
TEST(BinaryHostile, CorruptedPayloadsLeaveConsistentDocuments) {
    uint64_t state = 1;
    for (uint64_t seed = 1; seed <= 20; ++seed) {
        TQuiddoc source;
        source.LoadFromText(GenerateXmlDocument(seed));
        const std::string bytes = SaveBinary(source);
        for (int round = 0; round < 100; ++round) {
            std::string corrupted = bytes;
            const int changes = 1 + static_cast<int>(NextRandom(state) % 4);
            for (int i = 0; i < changes; ++i) {
                const size_t at = 10 + NextRandom(state) % (corrupted.size() - 10);
                corrupted[at] = static_cast<char>(NextRandom(state));
            }
            TLoggedDocument reader;
            LoadBinary(reader.Doc, corrupted);
            ExpectConsistent(reader.Doc, "seed " + std::to_string(seed) + " round " + std::to_string(round));
        }
    }
}

// Nesting as deep as the stream allows: nothing recurses per level, in
// reading, saving or freeing.
TEST(BinaryHostile, DeepNestingLoadsSavesAndFrees) {
    constexpr int kDepth = 200000;
    std::string bytes = UncodedHeader() + Bytes({0x01, 0x00, 0x01, 'd'});
    const std::string level = Bytes({0x00, 0x01, 0x00, 0x00, 0x02, 0x00});
    bytes.reserve(bytes.size() + level.size() * kDepth + 8);
    for (int i = 0; i < kDepth; ++i) bytes += level;
    const std::string closed = bytes + Bytes({0x02, 0x01, 0x10});

    TLoggedDocument reader;
    LoadBinary(reader.Doc, closed);
    EXPECT_TRUE(reader.Failures().empty());
    EXPECT_EQ(NodeCount(reader.Doc), kDepth + 1);
    EXPECT_EQ(SaveBinary(reader.Doc).size(), closed.size());

    TLoggedDocument cut;
    LoadBinary(cut.Doc, bytes);
    EXPECT_EQ(cut.Failures(), std::vector<std::string>{"unexpected end of binary stream"});
    EXPECT_EQ(NodeCount(cut.Doc), kDepth);
}

}  // namespace
}  // namespace quiddoc
