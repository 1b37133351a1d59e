#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "kxStringTable/CopyBytes.h"
#include "kxStringTable/SameBytes.h"
#include "kxStringTable/kxStringTable.h"
#include "support/MessageLog.h"

using namespace quiddoc;

namespace {

// Byte stream over a string; remembers the largest read it was asked for.
class BytesStream : public TStream {
public:
    explicit BytesStream(std::string bytes = {}) : bytes_(std::move(bytes)) {}

    int64_t Read(void* buffer, int64_t count) override {
        largestRead_ = std::max(largestRead_, count);
        const int64_t n = std::max<int64_t>(0, std::min<int64_t>(count, Size() - pos_));
        bytes_.copy(static_cast<char*>(buffer), static_cast<size_t>(n), static_cast<size_t>(pos_));
        pos_ += n;
        return n;
    }
    int64_t Write(const void* buffer, int64_t count) override {
        bytes_.replace(static_cast<size_t>(pos_), static_cast<size_t>(count), static_cast<const char*>(buffer),
                       static_cast<size_t>(count));
        pos_ += count;
        return count;
    }
    int64_t Seek(int64_t offset, TSeekOrigin origin) override {
        const int64_t base = origin == soBeginning ? 0 : origin == soCurrent ? pos_ : Size();
        return pos_ = base + offset;
    }
    int64_t Size() override { return static_cast<int64_t>(bytes_.size()); }

    const std::string& Bytes() const { return bytes_; }
    int64_t LargestRead() const { return largestRead_; }

private:
    std::string bytes_;
    int64_t pos_ = 0;
    int64_t largestRead_ = 0;
};

std::string Hex(const std::string& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        if (!out.empty()) out += ' ';
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

std::string Unhex(const std::string& hex) {
    std::string out;
    for (size_t i = 0; i < hex.size(); i += 3) out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return out;
}

// A table owned by a plain component whose handler records every message.
class StringTableTest : public ::testing::Test {
protected:
    void ExpectOnlyMessage(TkxMessageLevel level, const std::string& text) {
        ASSERT_EQ(log.Messages().size(), 1u) << ::testing::PrintToString(log.Texts());
        EXPECT_EQ(log.Messages()[0].Sender, &table);
        EXPECT_EQ(log.Messages()[0].Level, level);
        EXPECT_EQ(log.Messages()[0].Text, text);
    }

    std::vector<std::string> TextsInIdOrder() {
        std::vector<std::string> texts;
        for (int32_t id = 1; id <= table.EntryCount(); ++id) texts.push_back(table.TextOf(id));
        return texts;
    }

    TDebugComponent owner;
    TkxSymbolTable table{&owner};
    quiddoc::testing::TMessageLog log{owner};
};

TEST_F(StringTableTest, InternGivesIdsInOrderOfFirstUse) {
    struct Case {
        std::vector<std::string> texts;
        std::vector<int32_t> ids;
        int32_t count;
    };
    const Case cases[] = {
        {{"b", "a", "b"}, {1, 2, 1}, 2},
        {{"", "x", ""}, {0, 1, 0}, 1},
        {{"ab", "ba", "a\0b"}, {1, 2, 3}, 3},
        {{std::string("a\0b", 3), std::string("a\0c", 3), std::string("a\0b", 3)}, {1, 2, 1}, 2},
    };
    for (const Case& c : cases) {
        table.Clear();
        std::vector<int32_t> ids;
        for (const std::string& text : c.texts) ids.push_back(table.Intern(text));
        EXPECT_EQ(ids, c.ids);
        EXPECT_EQ(table.EntryCount(), c.count);
        for (size_t i = 0; i < c.texts.size(); ++i) EXPECT_EQ(table.TextOf(ids[i]), c.texts[i]);
    }
    EXPECT_TRUE(log.Messages().empty());
}

TEST_F(StringTableTest, FindIdDoesNotAdd) {
    table.Intern("name");
    EXPECT_EQ(table.FindId("name"), 1);
    EXPECT_EQ(table.FindId(""), 0);
    EXPECT_EQ(table.FindId("other"), -1);
    EXPECT_EQ(table.EntryCount(), 1);
}

TEST_F(StringTableTest, ManyTextsKeepTheirIdsAndBytesThroughGrowth) {
    // Lengths from 1 to past the arena's own-block threshold; views taken
    // early must survive every later growth.
    std::vector<std::string> texts;
    for (int i = 0; i < 60000; ++i) texts.push_back("t" + std::to_string(i) + std::string(static_cast<size_t>(i % 37), 'x'));
    texts.push_back(std::string(300000, 'L'));
    std::vector<std::string_view> views;
    for (size_t i = 0; i < texts.size(); ++i) {
        ASSERT_EQ(table.Intern(texts[i]), static_cast<int32_t>(i + 1));
        views.push_back(table.TextView(static_cast<int32_t>(i + 1)));
    }
    for (size_t i = 0; i < texts.size(); ++i) {
        ASSERT_EQ(table.Intern(texts[i]), static_cast<int32_t>(i + 1));
        ASSERT_EQ(views[i], texts[i]);
    }
    EXPECT_EQ(table.EntryCount(), static_cast<int32_t>(texts.size()));

    // A view into the table may be interned again, cut down, while the
    // table grows.
    for (size_t i = 0; i < 2000; ++i) {
        const std::string_view head = views[i].substr(0, views[i].size() - 1);
        const int32_t id = table.Intern(head);
        ASSERT_EQ(table.TextView(id), texts[i].substr(0, texts[i].size() - 1));
    }
}

// The index hashes short texts with overlapping loads and long ones in
// rounds of 32 and 16 bytes: every byte, at every length, has to count.
// Texts that differ in one byte hash apart and are told apart by Intern.
TEST_F(StringTableTest, EveryByteOfEveryLengthCounts) {
    std::vector<size_t> lengths;
    for (size_t n = 1; n <= 64; ++n) lengths.push_back(n);
    for (const size_t n : {size_t{4} << 10, size_t{1} << 20})
        for (const size_t m : {n - 1, n, n + 1}) lengths.push_back(m);
    uint64_t state = 1;
    const auto randomByte = [&state] {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<char>(state >> 56);
    };
    for (const size_t n : lengths) {
        table.Clear();
        std::string base(n, '\0');
        for (char& c : base) c = randomByte();
        std::vector<size_t> positions;
        for (size_t k = 0; k < n; ++k)
            if (n <= 64 || k < 40 || n - k <= 40 || k % (n / 8) == 0) positions.push_back(k);
        std::vector<std::string> texts = {base, base + '\0'};
        if (n > 1) texts.push_back(base.substr(0, n - 1));
        for (const size_t k : positions) {
            texts.push_back(base);
            texts.back()[k] ^= 1;
        }
        const uint64_t baseHash = table.HashOf(base);
        for (size_t i = 1; i < texts.size(); ++i)
            ASSERT_NE(table.HashOf(texts[i]), baseHash) << "length " << n << ", text " << i;
        for (size_t i = 0; i < texts.size(); ++i) {
            ASSERT_EQ(table.Intern(texts[i]), static_cast<int32_t>(i + 1));
        }
        for (size_t i = 0; i < texts.size(); ++i) ASSERT_EQ(table.FindId(texts[i]), static_cast<int32_t>(i + 1));
    }
}

// Lookups tell an entry from the text looked for with SameBytes, which
// compares short runs with overlapping loads: at every length across the
// load widths, a difference in any one byte counts.
TEST(SameBytes, EveryByteOfEveryLengthCounts) {
    for (size_t n = 0; n <= 40; ++n) {
        std::string a(n, '\0');
        for (size_t k = 0; k < n; ++k) a[k] = static_cast<char>('a' + k % 26);
        std::string b = a;
        ASSERT_TRUE(SameBytes(a.data(), b.data(), n)) << n;
        for (size_t k = 0; k < n; ++k) {
            b[k] = static_cast<char>(b[k] ^ 0x80);
            ASSERT_FALSE(SameBytes(a.data(), b.data(), n)) << "length " << n << ", byte " << k;
            b[k] = a[k];
        }
    }
}

// Interning copies short texts with overlapping stores: at every length
// across the store widths, each byte arrives and the bytes around the
// target stay as they were.
TEST(CopyBytes, EveryLengthCopiesExactlyItsBytes) {
    for (size_t n = 0; n <= 40; ++n) {
        std::string from(n, '\0');
        for (size_t k = 0; k < n; ++k) from[k] = static_cast<char>('a' + k % 26);
        std::string to(n + 2, '#');
        CopyBytes(to.data() + 1, from.data(), n);
        EXPECT_EQ(to, "#" + from + "#") << n;
    }
}

// The index takes its home slot from the hash's low bits: they must spread
// texts that differ only a little (numbered names, long texts with a
// counter in the middle) as evenly as random numbers would.
TEST_F(StringTableTest, HashLowBitsSpreadSimilarTexts) {
    constexpr uint64_t kBuckets = 1 << 16;
    const std::string padding(100, 'p');
    const std::vector<std::pair<std::string, std::string>> shapes = {{"n", ""}, {padding, padding}};
    for (const auto& [head, tail] : shapes) {
        std::vector<bool> seen(kBuckets);
        size_t distinct = 0;
        for (uint64_t i = 0; i < kBuckets; ++i) {
            const uint64_t bucket = table.HashOf(head + std::to_string(i) + tail) & (kBuckets - 1);
            if (!seen[bucket]) ++distinct;
            seen[bucket] = true;
        }
        // Random buckets: 1 - 1/e of them, about 41400, are hit.
        EXPECT_GT(distinct, 39000u) << head.size();
    }
}

TEST_F(StringTableTest, TextOfOutsideTheTable) {
    table.Intern("a");
    EXPECT_EQ(table.TextOf(0), "");
    EXPECT_EQ(table.TextOf(-3), "");
    EXPECT_TRUE(log.Messages().empty());
    EXPECT_EQ(table.TextOf(2), "");
    ExpectOnlyMessage(mlWarning, "string ID not found");
    log.Clear();
    EXPECT_EQ(table.TextView(2), "");
    ExpectOnlyMessage(mlWarning, "string ID not found");
}

TEST_F(StringTableTest, ClearVoidsIdsAndStartsOver) {
    table.Intern("a");
    table.Intern("b");
    table.Clear();
    EXPECT_EQ(table.EntryCount(), 0);
    EXPECT_EQ(table.FindId("a"), -1);
    EXPECT_EQ(table.Intern("b"), 1);
    EXPECT_EQ(table.SortedList().Count(), 1);
}

// Recycle empties the table as Clear does but keeps its memory: rounds that
// fill the table past many blocks (and with entries of blocks of their own)
// and empty it again must each start from id 1 and read back their texts.
TEST_F(StringTableTest, RecycleStartsOverInTheMemoryItHad) {
    size_t indexBytes = 0;
    std::string earlier = "none";
    for (int round = 0; round < 3; ++round) {
        std::vector<std::string> texts;
        for (int i = 0; i < 20000 + 5000 * round; ++i) {
            texts.push_back(std::to_string(round) + "/" + std::to_string(i) + std::string(static_cast<size_t>(i % 53), 'r'));
        }
        texts.push_back(std::string(size_t{700000} + static_cast<size_t>(round), 'L'));
        texts.push_back(std::string(size_t{1} << 20, static_cast<char>('A' + round)));
        for (size_t i = 0; i < texts.size(); ++i) {
            ASSERT_EQ(table.Intern(texts[i]), static_cast<int32_t>(i + 1));
        }
        for (size_t i = 0; i < texts.size(); ++i) {
            ASSERT_EQ(table.TextView(static_cast<int32_t>(i + 1)), texts[i]) << round << " " << i;
            ASSERT_EQ(table.FindId(texts[i]), static_cast<int32_t>(i + 1));
        }
        EXPECT_EQ(table.FindId(earlier), -1);  // a text of the round before
        earlier = texts[7];
        indexBytes = std::max(indexBytes, table.IndexBytes());
        table.Recycle();
        EXPECT_EQ(table.EntryCount(), 0);
        EXPECT_EQ(table.FindId(texts[0]), -1);
        EXPECT_EQ(table.IndexBytes(), indexBytes);
    }
    EXPECT_EQ(table.Intern("b"), 1);
    EXPECT_EQ(table.SortedList().Count(), 1);
    table.Clear();
    EXPECT_EQ(table.IndexBytes(), 0u);
    EXPECT_EQ(table.Intern("c"), 1);
}

TEST(CompareSymbolsOrder, Cases) {
    struct Case {
        std::string a, b;
        int sign;
    };
    const Case cases[] = {
        {"zz", "aaa", -1},         // shorter first
        {"ab", "bb", -1},          // first byte
        {"aXb", "aYc", -1},        // last byte decides before the middle
        {"abcd", "abdc", 1},       // second-to-last (c < d) before the third
        {"abcde", "abdde", -1},    // middle byte last
        {"\x7f", "\x80", -1},      // bytes compare unsigned
        {"same", "same", 0},
        {"", "", 0},
    };
    for (const Case& c : cases) {
        const auto sign = [](int v) { return (v > 0) - (v < 0); };
        EXPECT_EQ(sign(CompareSymbols(c.a, c.b)), c.sign) << c.a << " vs " << c.b;
        EXPECT_EQ(sign(CompareSymbols(c.b, c.a)), -c.sign) << c.b << " vs " << c.a;
    }
}

TEST_F(StringTableTest, SortedListAndFindSymbol) {
    const std::vector<std::string> texts = {"aaa", "zz", "bb", "ab", "aYc", "aXb", "q", "abcd", "abdc"};
    for (const std::string& t : texts) table.Intern(t);
    const TkxSymbolList& sorted = table.SortedList();
    ASSERT_EQ(sorted.Count(), static_cast<int32_t>(texts.size()));
    std::vector<std::string> order;
    for (int32_t i = 0; i < sorted.Count(); ++i) order.emplace_back(sorted.Items(i)->View());
    EXPECT_EQ(order, (std::vector<std::string>{"q", "ab", "bb", "zz", "aaa", "aXb", "aYc", "abdc", "abcd"}));

    struct Probe {
        std::string text;
        bool found;
        int32_t index;
    };
    const Probe probes[] = {
        {"q", true, 0}, {"abcd", true, 8}, {"aXb", true, 5},
        {"", false, 0}, {"b", false, 0}, {"r", false, 1}, {"ac", false, 2}, {"aZz", false, 7}, {"zzzzz", false, 9},
    };
    for (const Probe& p : probes) {
        int32_t index = -1;
        EXPECT_EQ(table.FindSymbol(p.text, index), p.found) << p.text;
        EXPECT_EQ(index, p.index) << p.text;
    }
    EXPECT_EQ(table.SortedList().Items(9), nullptr);
}

TEST_F(StringTableTest, OrderByUseRenumbersByDescendingUse) {
    struct Case {
        std::vector<uint32_t> uses;             // of ids 1..n, texts "a", "b", ...
        std::vector<std::string> newOrder;      // texts by new id
        int32_t repeated;
    };
    const Case cases[] = {
        {{0, 2, 1}, {"b", "c", "a"}, 1},
        // Ties come out in the order the quicksort leaves them.
        {{1, 3, 0, 3, 1, 2}, {"b", "d", "f", "e", "a", "c"}, 3},
        {{2, 2, 2, 2, 2}, {"d", "e", "c", "a", "b"}, 5},
        {{0, 1, 1, 0, 2, 2, 1}, {"f", "e", "c", "g", "b", "a", "d"}, 2},
        {{}, {}, 0},
    };
    for (const Case& c : cases) {
        table.Clear();
        for (size_t i = 0; i < c.uses.size(); ++i) {
            const int32_t id = table.Intern(std::string(1, static_cast<char>('a' + i)));
            for (uint32_t u = 0; u < c.uses[i]; ++u) table.CountUse(id);
        }
        std::vector<int32_t> remap = {77};
        table.OrderByUse(remap);
        EXPECT_EQ(TextsInIdOrder(), c.newOrder);
        EXPECT_EQ(table.RepeatedCount(), c.repeated);
        ASSERT_EQ(remap.size(), c.uses.size() + 1);
        EXPECT_EQ(remap[0], 77);
        for (size_t oldId = 1; oldId <= c.uses.size(); ++oldId) {
            const std::string text(1, static_cast<char>('a' + oldId - 1));
            EXPECT_EQ(table.TextOf(remap[oldId]), text);
            EXPECT_EQ(table.Intern(text), remap[oldId]);
        }
        EXPECT_EQ(table.SortedList().Count(), static_cast<int32_t>(c.uses.size()));
    }
    table.ResetUses();
    for (int32_t id = 1; id <= table.EntryCount(); ++id) EXPECT_EQ(table.UsesOf(id), 0u);
}

TEST_F(StringTableTest, OrderByUseOnALargeTable) {
    // Many equal counts and a sawtooth of counts: the result is ordered and
    // remap is a permutation.
    const int32_t n = 200000;
    for (int32_t i = 0; i < n; ++i) {
        const int32_t id = table.Intern("s" + std::to_string(i));
        for (int32_t u = 0; u < i % 5; ++u) table.CountUse(id);
    }
    std::vector<int32_t> remap;
    table.OrderByUse(remap);
    for (int32_t id = 2; id <= n; ++id) ASSERT_GE(table.UsesOf(id - 1), table.UsesOf(id));
    EXPECT_EQ(table.RepeatedCount(), n / 5 * 3);
    std::vector<int32_t> ids(remap.begin() + 1, remap.end());
    std::sort(ids.begin(), ids.end());
    for (int32_t i = 0; i < n; ++i) ASSERT_EQ(ids[static_cast<size_t>(i)], i + 1);
}

// Use counts that drive a middle-pivot quicksort (larger counts first) into
// its quadratic worst case: values are fixed lazily while the same
// partitioning runs, always against the sort (after McIlroy's adversary).
std::vector<uint32_t> AdversarialUses(int32_t n) {
    const int32_t unset = -1;
    std::vector<int32_t> rank(static_cast<size_t>(n), unset);
    int32_t nextRank = 0;
    int32_t candidate = 0;
    const auto freeze = [&](int32_t k) { rank[static_cast<size_t>(k)] = nextRank++; };
    const auto rankOf = [&](int32_t k) { return rank[static_cast<size_t>(k)] == unset ? INT32_MAX : rank[static_cast<size_t>(k)]; };
    const auto before = [&](int32_t x, int32_t y) {  // x has more uses than y
        if (rank[static_cast<size_t>(x)] == unset && rank[static_cast<size_t>(y)] == unset) freeze(x == candidate ? x : y);
        if (rank[static_cast<size_t>(x)] == unset) {
            candidate = x;
        } else if (rank[static_cast<size_t>(y)] == unset) {
            candidate = y;
        }
        return rankOf(x) < rankOf(y);
    };
    std::vector<int32_t> items(static_cast<size_t>(n));
    for (int32_t k = 0; k < n; ++k) items[static_cast<size_t>(k)] = k;
    std::vector<std::pair<int32_t, int32_t>> ranges = {{0, n - 1}};
    while (!ranges.empty()) {
        auto [low, high] = ranges.back();
        ranges.pop_back();
        int32_t i = low, j = high, p = (low + high) / 2;
        auto at = [&](int32_t k) { return items[static_cast<size_t>(k)]; };
        do {
            while (before(at(i), at(p))) ++i;
            while (before(at(p), at(j))) --j;
            if (i <= j) {
                std::swap(items[static_cast<size_t>(i)], items[static_cast<size_t>(j)]);
                p = p == i ? j : p == j ? i : p;
                ++i;
                --j;
            }
        } while (i <= j);
        if (low < j) ranges.push_back({low, j});
        if (i < high) ranges.push_back({i, high});
    }
    std::vector<uint32_t> uses;
    for (int32_t k = 0; k < n; ++k) {
        if (rank[static_cast<size_t>(k)] == unset) freeze(k);
        uses.push_back(static_cast<uint32_t>(n - rank[static_cast<size_t>(k)]));
    }
    return uses;
}

TEST_F(StringTableTest, OrderByUseOnAdversarialCounts) {
    const std::vector<uint32_t> uses = AdversarialUses(3000);
    for (size_t i = 0; i < uses.size(); ++i) {
        const int32_t id = table.Intern("s" + std::to_string(i));
        for (uint32_t u = 0; u < uses[i]; ++u) table.CountUse(id);
    }
    std::vector<int32_t> remap;
    table.OrderByUse(remap);
    // Counts are n..1, all distinct, so the order is fully determined.
    for (int32_t id = 1; id <= table.EntryCount(); ++id) ASSERT_EQ(table.UsesOf(id), static_cast<uint32_t>(3001 - id));
    for (size_t old = 1; old < remap.size(); ++old) ASSERT_EQ(table.UsesOf(remap[old]), uses[old - 1]);
    EXPECT_EQ(table.RepeatedCount(), 2999);
}

TEST_F(StringTableTest, StoresTheStreamForm) {
    table.Intern("a");
    BytesStream out;
    EXPECT_TRUE(table.StoreEntries(out, 1));
    EXPECT_EQ(Hex(out.Bytes()), "01 00 01 61");

    table.Intern("bc");
    BytesStream front;
    EXPECT_TRUE(table.StoreEntries(front, 1));  // the caller may store a front part
    EXPECT_EQ(Hex(front.Bytes()), "01 00 01 61");
    BytesStream none;
    EXPECT_TRUE(table.StoreEntries(none, 0));
    EXPECT_EQ(Hex(none.Bytes()), "00");
    EXPECT_TRUE(log.Messages().empty());
}

TEST_F(StringTableTest, StoreRefusesIdsOutsideTheTable) {
    table.Intern("a");
    struct Case {
        int32_t id;
        std::string message;
    };
    const Case cases[] = {{0, "symbol ID <= 0"}, {-1, "symbol ID <= 0"}, {2, "string ID not found"}};
    for (const Case& c : cases) {
        log.Clear();
        BytesStream out;
        EXPECT_FALSE(table.StoreEntry(out, c.id));
        EXPECT_EQ(out.Bytes(), "");
        ExpectOnlyMessage(mlFailure, c.message);
    }
    log.Clear();
    BytesStream out;
    EXPECT_FALSE(table.StoreEntries(out, 2));
    EXPECT_EQ(out.Bytes(), "");
    ExpectOnlyMessage(mlFailure, "string ID not found");
}

TEST_F(StringTableTest, LoadsAndStoresEntriesWithTheirStyle) {
    table.Intern("stale");
    const std::string form = "03 05 01 61 00 00 81 01 02 62 63";
    BytesStream in(Unhex(form));
    EXPECT_TRUE(table.LoadEntries(in));
    EXPECT_EQ(TextsInIdOrder(), (std::vector<std::string>{"a", "", "bc"}));
    EXPECT_EQ(table.StyleOf(1), 5u);
    EXPECT_EQ(table.StyleOf(3), 129u);
    EXPECT_EQ(table.Intern("bc"), 3);
    EXPECT_EQ(table.Intern(""), 0);
    EXPECT_EQ(table.FindId("stale"), -1);

    BytesStream out;
    EXPECT_TRUE(table.StoreEntries(out, table.EntryCount()));
    EXPECT_EQ(Hex(out.Bytes()), form);
    EXPECT_TRUE(log.Messages().empty());
}

TEST_F(StringTableTest, DuplicateEntryKeepsItsIdButNotTheLookup) {
    BytesStream in(Unhex("03 00 01 61 07 01 61 00 01 62"));
    EXPECT_TRUE(table.LoadEntries(in));
    ExpectOnlyMessage(mlFailure, "duplicate symbol!");
    EXPECT_EQ(TextsInIdOrder(), (std::vector<std::string>{"a", "a", "b"}));
    EXPECT_EQ(table.StyleOf(2), 7u);
    EXPECT_EQ(table.Intern("a"), 1);
    EXPECT_EQ(table.SortedList().Count(), 2);

    // Renumbering moves the duplicate in front; lookups still reach the
    // entry that came first.
    table.CountUse(2);
    table.CountUse(2);
    std::vector<int32_t> remap;
    table.OrderByUse(remap);
    EXPECT_EQ(remap[2], 1);
    EXPECT_EQ(table.Intern("a"), remap[1]);
    EXPECT_EQ(table.SortedList().Count(), 2);
    // Styles and use counts go with their entries.
    EXPECT_EQ(table.StyleOf(1), 7u);
    EXPECT_EQ(table.StyleOf(remap[1]), 0u);
    EXPECT_EQ(table.UsesOf(1), 2u);
    EXPECT_EQ(table.UsesOf(remap[3]), 0u);
}

// Duplicates loaded behind the indexed entries and used more often than
// them: renumbering gives the indexed entries ids far above their number,
// and lookups, growth and new entries go on from there.
TEST_F(StringTableTest, RenumberingPastManyDuplicatesKeepsLookups) {
    for (const std::string text : {"x", "y"}) table.AddLoadedEntry(0, text, table.HashOf(text));
    for (int i = 0; i < 300; ++i) {
        const int32_t id = table.AddLoadedEntry(0, "x", table.HashOf("x"));
        table.CountUse(id);
        table.CountUse(id);
    }
    log.Clear();
    std::vector<int32_t> remap;
    table.OrderByUse(remap);
    EXPECT_GT(remap[1], 300);
    EXPECT_GT(remap[2], 300);
    std::vector<std::string> texts = {"x", "y"};
    std::vector<int32_t> ids = {remap[1], remap[2]};
    for (int i = 0; i < 3000; ++i) {
        texts.push_back("n" + std::to_string(i));
        ids.push_back(table.Intern(texts.back()));
        ASSERT_EQ(ids.back(), 303 + i);
    }
    for (size_t i = 0; i < texts.size(); ++i) {
        ASSERT_EQ(table.Intern(texts[i]), ids[i]) << texts[i];
        ASSERT_EQ(table.FindId(texts[i]), ids[i]) << texts[i];
    }
    EXPECT_EQ(table.SortedList().Count(), 3002);
    EXPECT_TRUE(log.Messages().empty());
}

TEST(TableCardinal, WritesAndReadsBack) {
    struct Case {
        uint32_t value;
        std::string hex;
    };
    const Case cases[] = {
        {0, "00"},
        {127, "7F"},
        {128, "80 01"},
        {300, "AC 02"},
        {16384, "80 80 01"},
        {(1u << 28) - 1, "FF FF FF 7F"},
        {1u << 28, "80 80 80 80 01"},
        {0xFFFFFFFFu, "FF FF FF FF 0F"},
    };
    for (const Case& c : cases) {
        BytesStream out;
        WriteTableCardinal(out, c.value);
        EXPECT_EQ(Hex(out.Bytes()), c.hex) << c.value;
        BytesStream in(out.Bytes() + "\x55");
        uint32_t value = 1;
        EXPECT_TRUE(ReadTableCardinal(in, value));
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(in.Position(), static_cast<int64_t>(out.Bytes().size()));
    }
}

TEST(TableCardinal, RejectsCutOffAndOverlongNumbers) {
    struct Case {
        std::string hex;
        uint32_t value;  // what was gathered
        int64_t consumed;
    };
    const Case cases[] = {
        {"", 0, 0},
        {"81", 1, 1},
        {"FF FF", 0x3FFF, 2},
        {"FF FF FF FF 1F", 0xFFFFFFFF, 5},       // bit 32 set
        {"80 80 80 80 80 01", 0, 5},             // a sixth byte stays unread
    };
    for (const Case& c : cases) {
        BytesStream in(Unhex(c.hex));
        uint32_t value = 99;
        EXPECT_FALSE(ReadTableCardinal(in, value)) << c.hex;
        EXPECT_EQ(value, c.value) << c.hex;
        EXPECT_EQ(in.Position(), c.consumed) << c.hex;
        in.SetPosition(0);
        EXPECT_EQ(ReadTableCardinal(in), c.value) << c.hex;
    }
}

TEST_F(StringTableTest, TextLengthBeyondTheStreamIsCutShort) {
    BytesStream in(Unhex("00 FF FF FF FF 0F 61 62"));
    int32_t id = -1;
    EXPECT_FALSE(table.LoadEntry(in, id));
    EXPECT_EQ(id, 1);
    EXPECT_EQ(table.TextOf(1), "ab");
    EXPECT_LE(in.LargestRead(), 2);
    EXPECT_EQ(table.Intern("ab"), 1);
    ExpectOnlyMessage(mlFailure, "string table entry truncated");
}

TEST_F(StringTableTest, HostileTablesStopAtTheEndOfTheStream) {
    struct Case {
        std::string hex;
        std::vector<std::string> texts;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        // A count of four billion with one entry behind it.
        {"FF FF FF FF 0F 00 01 61", {"a"}, {"invalid string table entry"}},
        {"02 00 01 61 00", {"a"}, {"invalid string table entry"}},
        {"01 00 03 61", {"a"}, {"string table entry truncated"}},
        {"01 80 80 80 80 80 01 00", {}, {"invalid string table entry"}},
        {"", {}, {"invalid string table entry"}},
        // A cut-off duplicate is still recognised as one.
        {"02 00 01 61 00 05 61", {"a", "a"}, {"duplicate symbol!", "string table entry truncated"}},
    };
    for (const Case& c : cases) {
        log.Clear();
        BytesStream in(Unhex(c.hex));
        EXPECT_FALSE(table.LoadEntries(in)) << c.hex;
        EXPECT_EQ(TextsInIdOrder(), c.texts) << c.hex;
        EXPECT_EQ(log.Texts(), c.messages) << c.hex;
        for (const auto& m : log.Messages()) EXPECT_EQ(m.Level, mlFailure);
    }
}

// The count leads a table and is not trusted: the index is sized for no more
// entries than the bytes behind the count can hold.
TEST_F(StringTableTest, TableCountSizesTheIndexWithinTheBytesPresent) {
    // Entries of six bytes: style, length, four bytes of text.
    for (const size_t entries : {size_t{682}, size_t{683}, size_t{43690}, size_t{174762}, size_t{174763}})
        for (const int64_t extra : {int64_t{-1}, int64_t{0}, int64_t{1}, int64_t{1} << 20, int64_t{0xFFFFFFFF}}) {
            const auto count =
                static_cast<uint32_t>(std::clamp<int64_t>(static_cast<int64_t>(entries) + extra, 0, 0xFFFFFFFF));
            SCOPED_TRACE(::testing::Message() << entries << " entries, count " << count);
            std::string bytes(5, '\0');
            uint8_t* end = PutCardinal(reinterpret_cast<uint8_t*>(bytes.data()), count);
            bytes.resize(static_cast<size_t>(end - reinterpret_cast<uint8_t*>(bytes.data())));
            const size_t head = bytes.size();
            for (size_t i = 0; i < entries; ++i) {
                const auto n = static_cast<uint32_t>(i);
                bytes += std::string{'\0', '\4', static_cast<char>(n), static_cast<char>(n >> 8),
                                     static_cast<char>(n >> 16), 'x'};
            }
            log.Clear();
            size_t used = 0;
            const bool whole = table.LoadEntries(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), used);
            EXPECT_EQ(whole, count <= entries);
            EXPECT_EQ(table.EntryCount(), static_cast<int32_t>(std::min<size_t>(count, entries)));
            // Four bytes a slot, at least 16 slots, at most half of them used,
            // rounded up to a power of two: room for n entries takes at most
            // 16 * (n + 1) bytes.
            const size_t present = bytes.size() - head;
            EXPECT_LE(table.IndexBytes(), std::max<size_t>(64, 16 * (present / 2 + 1)));
            if (count <= entries) {
                EXPECT_LE(table.IndexBytes(), std::max<size_t>(64, 16 * (size_t{count} + 1)));
            }
        }
}

TEST_F(StringTableTest, LoadEntryAppendsAfterInternedTexts) {
    table.Intern("x");
    BytesStream in(Unhex("00 03 61 62 63 00 01 78"));
    EXPECT_EQ(table.LoadEntry(in), 2);
    EXPECT_EQ(table.LoadEntry(in), 3);
    ExpectOnlyMessage(mlFailure, "duplicate symbol!");
    EXPECT_EQ(table.Intern("abc"), 2);
    EXPECT_EQ(table.Intern("x"), 1);
    EXPECT_EQ(table.TextOf(3), "x");
}

TEST_F(StringTableTest, OwnHandlerTakesMessagesBeforeTheOwner) {
    std::vector<std::string> own;
    table.OnMessage = [&](TObject* sender, TkxMessageLevel, const std::string& text) {
        EXPECT_EQ(sender, &table);
        own.push_back(text);
    };
    table.TextOf(5);
    EXPECT_EQ(own, (std::vector<std::string>{"string ID not found"}));
    EXPECT_TRUE(log.Messages().empty());
}

}  // namespace
