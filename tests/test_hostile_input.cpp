// Hostile input: deep nesting, length fields far beyond the data, truncated
// binary streams, broken UTF-8 and UTF-16, every encoding signature followed
// by garbage, and the regression files of tests/data/hostile. Each input is
// loaded the way the tool loads it, under every combination of the loading
// options, and the tree is walked and saved in every encoding: nothing may
// raise, crash or allocate more than the input can justify.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "quiddoc/Quiddoc.h"
#include "quiddoc/text/EncodingTables.h"
#include "support/CommandRuns.h"
#include "support/MessageLog.h"
#include "support/ShortReadStream.h"
#include "support/TempFiles.h"

// The largest single request to operator new while tracking is on.
namespace {
// Switched on only while a TAllocationWatch lives; relaxed ordering is enough because the test
// reads only the largest size seen, and only after the watched work has finished.
std::atomic<bool> gTrackAllocations{false};
// Holds the largest size requested since the last watch began; the watch's constructor sets it
// back to zero.
std::atomic<size_t> gLargestAllocation{0};

// Every replaced operator new and new[] comes through here, so the tracking sees allocations made
// inside the library as well as those made in the test.
void* TrackedAllocate(size_t size) {
    if (gTrackAllocations.load(std::memory_order_relaxed)) {
        size_t seen = gLargestAllocation.load(std::memory_order_relaxed);
        // Raises the maximum without a lock. On a lost race, compare_exchange_weak reloads seen
        // with the current value, and the loop ends once size is no larger or has been stored.
        // Example: with seen at 100, a request of 4096 stores 4096; a later request of 50 leaves
        // it unchanged.
        while (size > seen && !gLargestAllocation.compare_exchange_weak(seen, size)) {
        }
    }
    // malloc(0) may answer null, so a zero-byte request asks for one byte instead; only a real
    // null from malloc becomes bad_alloc, as operator new requires.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
}  // namespace

// Replacing the global operators routes every new in the test program through the tracker.
void* operator new(size_t size) { return TrackedAllocate(size); }
void* operator new[](size_t size) { return TrackedAllocate(size); }
// The memory comes from malloc, so every delete form, sized or not, releases it with free.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }

namespace quiddoc {
namespace {

namespace fs = std::filesystem;
using testing::ReadWholeFile;

// Folder of the regression files, and the base of the paths read by the length-field, binary and
// Unicode tests.
const fs::path HostileDir = fs::path(QUIDDOC_TEST_DATA_DIR) / "hostile";

// Records the largest allocation made while it lives.
class TAllocationWatch {
public:
    // Resets the maximum before enabling tracking, so Largest reports only what was requested
    // during this watch's life.
    TAllocationWatch() {
        gLargestAllocation = 0;
        gTrackAllocations = true;
    }
    ~TAllocationWatch() { gTrackAllocations = false; }
    size_t Largest() const { return gLargestAllocation; }
};

// One point of the option grid: end-tag mending, whitespace mode, dropping comments while parsing,
// and whether the source arrives through short reads instead of as one text.
struct TLoadOptions {
    bool MendEndTags;
    TkxWhitespaceMode Mode;
    bool DropComments;
    bool ShortReads;
};

// Builds a trace label of the form "mend=1 mode=… drop=0 short=1", with the mode printed as its
// integer value.
std::string Describe(const TLoadOptions& o) {
    return std::string("mend=") + (o.MendEndTags ? "1" : "0") + " mode=" + std::to_string(o.Mode) +
           " drop=" + (o.DropComments ? "1" : "0") + " short=" + (o.ShortReads ? "1" : "0");
}

// Builds the full product of 2 × 3 × 2 × 2 = 24 combinations, with shortReads varying fastest.
std::vector<TLoadOptions> AllOptionCombinations() {
    std::vector<TLoadOptions> all;
    for (bool mend : {false, true})
        for (TkxWhitespaceMode mode : {wmAsRead, wmPlain, wmIndented})
            for (bool drop : {false, true})
                for (bool shortReads : {false, true}) all.push_back({mend, mode, drop, shortReads});
    return all;
}

struct TToolRun {
    std::vector<std::string> Failures;  // texts of mlFailure messages
    std::vector<std::string> Messages;  // every message text
    int Elements = 0;                   // elements the dump walks
    std::string AsReadText;             // UTF-8 save before whitespace stripping
};

// With shortReads, the same bytes go through a stream built with the read sizes 1, 7, 3, 64 and
// 255, so the loader meets reads that end mid-token; otherwise the text is loaded in one piece.
void LoadSource(TQuiddoc& doc, const std::string& source, bool shortReads) {
    if (shortReads) {
        testing::TShortReadStream stream(source, {1, 7, 3, 64, 255});
        doc.LoadFromStream(stream);
    } else {
        doc.LoadFromText(source);
    }
}

// Walks the element tree the way the tool's dump does, without recursion;
// answers the number of elements.
int WalkLikeDump(TXmlNode* root) {
    // Uses an explicit stack instead of recursion, so a tree 100000 levels deep does not exhaust
    // the call stack; a null root answers 0.
    int elements = 0;
    std::vector<TXmlNode*> pending;
    if (root) pending.push_back(root);
    while (!pending.empty()) {
        TXmlNode* node = pending.back();
        pending.pop_back();
        ++elements;
        (void)node->GetName();
        (void)node->GetValue();
        // Name, value and each attribute pair are read and discarded only so that every getter
        // runs on every node, as in the dump.
        for (int i = 0; i < node->AttrCount(); ++i) {
            (void)node->AttrNameAt(i);
            (void)node->AttrValueAt(i);
        }
        // Children are pushed last first, so the first child is popped next and document order is
        // kept. Example: children A, B, C are pushed as C, B, A, and A is visited before B.
        for (int i = node->ChildElementCount() - 1; i >= 0; --i) pending.push_back(node->ChildElementAt(i));
    }
    return elements;
}

// The tool's sequence (load, leave wmAsRead, dump) with the given options,
// followed by a save in every encoding that saving supports.
TToolRun RunLikeTool(const std::string& source, const TLoadOptions& options) {
    TToolRun run;
    TQuiddoc doc;
    // The options are set before loading because they act while parsing.
    doc.SetMendEndTags(options.MendEndTags);
    doc.SetWhitespaceMode(options.Mode);
    doc.SetDropCommentsOnParse(options.DropComments);
    // The log is attached before the load, so messages from loading and from every save of doc
    // land in it.
    const testing::TMessageLog log(doc);
    LoadSource(doc, source, options.ShortReads);
    // Saved while still in the load's whitespace mode, before the switch to wmIndented that the
    // tool makes next.
    run.AsReadText = doc.SaveToUtf8Text();
    doc.SetWhitespaceMode(wmIndented);
    run.Elements = WalkLikeDump(doc.RootElement());
    // Each encoding is set with its code page (1252 for ANSI, 65001 for the others), saved, and
    // the bytes are reloaded into a fresh document. The results are not compared; nothing may
    // throw or crash.
    for (TkxTextEncoding encoding : {teAnsi, teUtf8, teUtf16LE, teUtf16BE}) {
        doc.SetStreamEncoding(encoding);
        doc.SetStreamCodePage(encoding == teAnsi ? 1252 : 65001);
        const std::string saved = doc.SaveToText();
        TQuiddoc reloaded;
        reloaded.LoadFromText(saved);
    }
    // Read after all saves, so messages raised while saving doc are included.
    run.Messages = log.Texts();
    run.Failures = log.TextsAt(mlFailure);
    return run;
}

bool Contains(const std::vector<std::string>& texts, const std::string& wanted) {
    return std::find(texts.begin(), texts.end(), wanted) != texts.end();
}

// Wraps one "x" in depth "<a>" tags, closed by the same number of "</a>" when closed is true.
// Example: Nested(2, true) gives "<a><a>x</a></a>".
std::string Nested(int depth, bool closed) {
    std::string text;
    // Reserves 7 bytes per level, the three of "<a>" plus the four of "</a>", so the closed form
    // exceeds it only by the single x.
    text.reserve(static_cast<size_t>(depth) * 7);
    for (int i = 0; i < depth; ++i) text += "<a>";
    text += "x";
    if (closed)
        for (int i = 0; i < depth; ++i) text += "</a>";
    return text;
}

// Counts levels by following the first child element down; in a Nested tree each level has exactly
// one child, so the count equals the depth.
int DepthOf(TXmlNode* node) {
    int depth = 0;
    for (; node; node = node->ChildElementCount() ? node->ChildElementAt(0) : nullptr) ++depth;
    return depth;
}

std::string SaveBinary(TQuiddoc& doc) {
    TkxFastMemStream stream;
    doc.SaveToBinaryStream(stream);
    // Copies Size bytes starting at Memory into a string, so binary output can be cut and reloaded
    // like text.
    return std::string(reinterpret_cast<const char*>(stream.Memory()), static_cast<size_t>(stream.Size()));
}

// Loads binary bytes through the document; answers the failure messages.
std::vector<std::string> LoadBinary(TQuiddoc& doc, const std::string& bytes) {
    const testing::TMessageLog log(doc);
    TkxFastMemStream stream;
    // Writes the bytes, then rewinds to position 0 so the load reads them from the start.
    stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    stream.SetPosition(0);
    doc.LoadFromBinaryStream(stream);
    doc.OnMessage = nullptr;  // the log ends with this call
    return log.TextsAt(mlFailure);
}

int CountNodes(const TQuiddoc& doc) {
    int count = 0;
    // Counts what the document's FirstNode/NextNode sequence visits, stopping at the first null.
    for (TXmlNode* node = doc.FirstNode(); node; node = doc.NextNode(node)) ++count;
    return count;
}

// ---- Deep nesting ----

constexpr int DeepNesting = 100000;

TEST(HostileInput, DeepNestingLoadsDumpsSavesAndFreesWithoutRecursion) {
    const std::string source = Nested(DeepNesting, true);
    TQuiddoc doc;
    doc.LoadFromText(source);
    EXPECT_EQ(DepthOf(doc.RootElement()), DeepNesting);
    // The save must equal the source byte for byte, so nothing is lost or added at any depth.
    EXPECT_EQ(doc.SaveToUtf8Text(), source);

    // The binary round trip must load without a failure message and rebuild the same depth.
    const std::string binary = SaveBinary(doc);
    TQuiddoc reloaded;
    EXPECT_TRUE(LoadBinary(reloaded, binary).empty());
    EXPECT_EQ(DepthOf(reloaded.RootElement()), DeepNesting);

    // Set as the tool does before dumping; the walk must still visit all 100000 elements.
    doc.SetWhitespaceMode(wmIndented);
    EXPECT_EQ(WalkLikeDump(doc.RootElement()), DeepNesting);
    // Descends through first children to the innermost level, the only one that holds the text
    // "x".
    TXmlNode* innermost = doc.RootElement();
    while (innermost->ChildElementCount()) innermost = innermost->ChildElementAt(0);
    EXPECT_EQ(innermost->GetValue(), "x");
}

TEST(HostileInput, DeepNestingThatNeverClosesKeepsEveryLevel) {
    for (bool mend : {false, true}) {
        SCOPED_TRACE(mend ? "with mending" : "without mending");
        TQuiddoc doc;
        doc.SetMendEndTags(mend);
        const testing::TMessageLog log(doc);
        // With no end tags, all 100000 open levels must be kept, with or without mending, and
        // exactly one failure reported.
        doc.LoadFromText(Nested(DeepNesting, false));
        EXPECT_EQ(log.TextsAt(mlFailure).size(), 1u);  // the source ends inside the innermost element
        EXPECT_EQ(DepthOf(doc.RootElement()), DeepNesting);
    }
}

TEST(HostileInput, DeepNestingClosedByWrongEndTags) {
    // Every level is closed by a name that matches no open element, so the
    // recovery climbs the whole chain each time.
    std::string source;
    // 100000 "<a>" followed by 100000 "</b>", with no text in between.
    for (int i = 0; i < DeepNesting; ++i) source += "<a>";
    for (int i = 0; i < DeepNesting; ++i) source += "</b>";
    for (bool mend : {false, true}) {
        SCOPED_TRACE(mend ? "with mending" : "without mending");
        TQuiddoc doc;
        doc.SetMendEndTags(mend);
        doc.LoadFromText(source);
        // The node count equals the number of "<a>" levels: the unmatched end tags neither add nor
        // remove nodes.
        EXPECT_EQ(CountNodes(doc), DeepNesting);
        EXPECT_EQ(WalkLikeDump(doc.RootElement()), DeepNesting);
        (void)doc.SaveToUtf8Text();
    }
}

// ---- Length fields beyond the data ----

TEST(HostileInput, LengthFieldsNeverAllocateMoreThanTheBytesPresent) {
    struct TCase {
        const char* File;
        bool Fails;           // the stream holds less than its fields promise
        const char* Failure;  // the message that says so, when fixed
    };
    // Each file carries a count or length field larger than its remaining bytes; Failure is
    // nullptr where any failure text is accepted.
    const TCase cases[] = {
        {"binary-huge-table-count.bxm", true, nullptr},
        {"binary-huge-entry-length.bxm", true, "string table entry truncated"},
        {"binary-huge-inline-length.bxm", true, "string table entry truncated"},
        {"binary-huge-subnode-count.bxm", true, nullptr},
        // Head count and value index beyond the sub-nodes are cut to fit.
        {"binary-huge-head-and-value-index.bxm", false, nullptr},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.File);
        const std::string bytes = ReadWholeFile(HostileDir / c.File);
        ASSERT_FALSE(bytes.empty());
        TQuiddoc doc;
        std::vector<std::string> failures;
        {
            // The watch covers load, walk and save, so a buffer sized from an unchecked field
            // would show up as a request of 64 KiB or more.
            TAllocationWatch watch;
            failures = LoadBinary(doc, bytes);
            doc.SetWhitespaceMode(wmIndented);
            WalkLikeDump(doc.RootElement());
            (void)doc.SaveToUtf8Text();
            EXPECT_LT(watch.Largest(), 64u * 1024u);
        }
        // After loading, every node keeps its head count within its sub-node count; this is the
        // cut-to-fit rule of the last case, checked for all cases.
        for (TXmlNode* node = doc.FirstNode(); node; node = doc.NextNode(node))
            EXPECT_LE(node->HeadNodeCount(), node->SubNodeCount());
        if (c.Fails) {
            EXPECT_FALSE(failures.empty()) << "a stream that promises more than it holds loads as complete";
        }
        if (c.Failure) {
            EXPECT_TRUE(Contains(failures, c.Failure));
        }
    }
}

TEST(HostileInput, MalformedBinaryRecordsEndTheLoadWithAFailure) {
    struct TCase {
        const char* File;
        const char* Failure;
        int NodesKept;
    };
    // NodesKept of -1 means the node count is not checked; a nullptr Failure accepts any failure
    // text.
    const TCase cases[] = {
        {"binary-six-byte-cardinal.bxm", "invalid cardinal reader", 0},
        {"binary-kind-17.bxm", "unknown element type 17", 1},
        {"binary-version-99.bxm", "incompatible binary version", -1},
        {"binary-header-only.bxm", nullptr, -1},
        {"binary-no-end-record.bxm", nullptr, 2},
        {"binary-string-id-out-of-range.bxm", nullptr, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.File);
        TQuiddoc doc;
        const std::vector<std::string> failures = LoadBinary(doc, ReadWholeFile(HostileDir / c.File));
        // Every case must give at least one failure, whether or not its text is fixed.
        ASSERT_FALSE(failures.empty());
        if (c.Failure) {
            EXPECT_TRUE(Contains(failures, c.Failure));
        }
        // -1: the load stops in the header and leaves the new document's root.
        if (c.NodesKept >= 0) {
            EXPECT_EQ(CountNodes(doc), c.NodesKept);
        }
    }
}

// ---- Truncated binary ----

TEST(HostileInput, EveryTruncationOfABinaryStreamFailsAndKeepsALoadedPrefix) {
    TQuiddoc source;
    // The source mixes a declaration, a doctype with an internal subset, attributes in both quote
    // styles, an entity reference, a comment, a CDATA section and a PI, so truncation cuts through
    // each kind of record.
    source.LoadFromText(
        "<?xml version=\"1.0\" encoding=\"utf-8\"?><!DOCTYPE r SYSTEM \"r.dtd\" [<!ENTITY e \"v\">]>"
        "<r a=\"1\" b='2'><item>one</item><item>two &amp; more</item><!--c--><![CDATA[x<y]]><?pi d?></r>");
    const std::string full = SaveBinary(source);
    const std::string fullText = source.SaveToUtf8Text();
    int previousNodes = 0;
    // Every prefix from 5 bytes up to one byte short of the whole stream is loaded, and each must
    // report a failure.
    for (size_t length = 5; length < full.size(); ++length) {
        SCOPED_TRACE("length " + std::to_string(length));
        TQuiddoc doc;
        const std::vector<std::string> failures = LoadBinary(doc, full.substr(0, length));
        EXPECT_FALSE(failures.empty()) << "a truncated stream loads as complete";
        // Below 10 bytes the count is taken as 0 without walking; from there on, each longer
        // prefix must keep at least as many nodes as the shorter one, and its save must not exceed
        // the full save.
        const int nodes = length < 10 ? 0 : CountNodes(doc);
        EXPECT_GE(nodes, previousNodes);
        previousNodes = nodes;
        const std::string text = doc.SaveToUtf8Text();
        if (length >= 10) {
            EXPECT_LE(text.size(), fullText.size());
        }
    }
    // The untruncated stream must load without a failure and save exactly as the source document
    // does.
    TQuiddoc whole;
    EXPECT_TRUE(LoadBinary(whole, full).empty());
    EXPECT_EQ(whole.SaveToUtf8Text(), fullText);
}

// ---- Broken UTF-8 and UTF-16 ----

TEST(HostileInput, BrokenUnicodeSourcesKeepTheirMarkup) {
    struct TCase {
        const char* File;
        const char* RootName;
        int Elements;
    };
    // Each file gives its expected root name and element count; broken bytes must not cost any
    // element.
    const TCase cases[] = {
        {"invalid-utf8-broken-sequences.xml", "r", 2},
        {"invalid-utf8-cut-at-end.xml", "r", 2},
        {"invalid-utf8-stray-continuations.xml", "r", 2},
        {"utf16le-odd-length.xml", "r", 1},
        {"utf16le-lone-surrogates.xml", "r", 3},
        {"utf16be-pair-split-at-chunk.xml", "r", 1},
        {"utf16le-signature-declares-utf8.xml", "r", 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.File);
        const std::string source = ReadWholeFile(HostileDir / c.File);
        TQuiddoc doc;
        doc.LoadFromText(source);
        ASSERT_NE(doc.RootElement(), nullptr);
        EXPECT_EQ(doc.RootElement()->GetName(), c.RootName);
        EXPECT_EQ(WalkLikeDump(doc.RootElement()), c.Elements);
    }
}

TEST(HostileInput, ChunkBoundariesInsideCharactersAndLineEnds) {
    // A surrogate pair split by the chunk end still makes one character.
    TQuiddoc pair;
    pair.LoadFromText(ReadWholeFile(HostileDir / "utf16be-pair-split-at-chunk.xml"));
    // Converted to UTF-16 so a surrogate pair shows as two units.
    const std::u16string value = Utf8TextToWide(pair.RootElement()->GetValue());
    ASSERT_GE(value.size(), 2u);
    // The last two units form U+1F600 and every unit before them is 'p', so the split left no
    // replacement character behind.
    EXPECT_EQ(value.substr(value.size() - 2), std::u16string(u"\U0001F600"));
    EXPECT_EQ(value.find_first_not_of(u'p'), value.size() - 2);

    // CR LF split by the chunk end folds to one LF.
    TQuiddoc crlf;
    // LF style is set before loading. The first text node holds 252 'x' and the second a lone
    // "\n", so a CR ending one chunk and the LF starting the next make one break, not two.
    crlf.SetLineBreakStyle(lbLF);
    crlf.LoadFromText(ReadWholeFile(HostileDir / "crlf-split-at-chunk.xml"));
    TXmlNode* root = crlf.RootElement();
    ASSERT_EQ(root->SubNodeCount(), 2);
    EXPECT_EQ(root->SubNodeAt(0)->GetValue(), std::string(252, 'x'));
    EXPECT_EQ(root->SubNodeAt(1)->GetValue(), "\n");

    // A double-byte character cut by the chunk end decodes whole.
    TQuiddoc shiftJis;
    shiftJis.LoadFromText(ReadWholeFile(HostileDir / "shift-jis-cut-at-chunk.xml"));
    ASSERT_NE(shiftJis.RootElement(), nullptr);
    const std::string text = shiftJis.RootElement()->GetValue();
    EXPECT_NE(text.find("\xE3\x81\x82"), std::string::npos) << "U+3042 from 82 A0";
}

// ---- Encoding signatures followed by garbage ----

// Garbage of two kinds: uniform random bytes, and random runs of markup
// pieces and bytes from 0x80 up, which reach further into the parsers.
std::string Garbage(uint32_t seed, bool markupLike) {
    // The "\x00" piece has a strlen of 0; the append below forces one byte, so it contributes a
    // NUL.
    static const char* const pieces[] = {"<", ">", "</", "/>", "<?", "?>", "<!--", "-->", "<![CDATA[", "]]>",
                                         "<!DOCTYPE", "[", "]", "\"", "'", "=", "&amp;", " ", "\r\n", "a", "xml",
                                         "encoding=\"utf-16\"", "\xC3", "\xFF", "\x00", "\xD8"};
    // Seeded generator, so each seed gives the same garbage on every run.
    std::mt19937 random(seed);
    std::string text;
    // Appends until the text reaches 2000 bytes; the last piece may carry it past, e.g. from 1999
    // to 2008 with "<![CDATA[".
    while (text.size() < 2000) {
        if (markupLike) {
            const char* piece = pieces[random() % std::size(pieces)];
            text.append(piece, std::max<size_t>(std::char_traits<char>::length(piece), 1));
        } else {
            // Masking with 0xFF gives every byte value from 0 to 255 equal weight.
            text += static_cast<char>(random() & 0xFF);
        }
    }
    return text;
}

TEST(HostileInput, EverySignatureFollowedByGarbage) {
    std::vector<std::string> prefixes;
    // One prefix per signature row, made of its Length bytes, followed by "$BXM" and the empty
    // prefix so bare garbage is tried too.
    for (const TkxEncodingSignature& row : EncodingSignatures)
        prefixes.emplace_back(reinterpret_cast<const char*>(row.Bytes), static_cast<size_t>(row.Length));
    prefixes.emplace_back("$BXM");
    prefixes.emplace_back("");
    for (size_t p = 0; p < prefixes.size(); ++p) {
        for (uint32_t seed = 1; seed <= 4; ++seed) {
            // seed * 7919 + p keeps each prefix's garbage distinct, e.g. p = 2 and seed = 3 give
            // 23759. Even seeds use markup-like garbage and odd seeds uniform bytes.
            const std::string source = prefixes[p] + Garbage(seed * 7919 + static_cast<uint32_t>(p), seed % 2 == 0);
            for (const TLoadOptions& options : AllOptionCombinations()) {
                SCOPED_TRACE("prefix " + std::to_string(p) + " seed " + std::to_string(seed) + " " + Describe(options));
                // 4 seeds × 24 option combinations per prefix, each run through the full tool
                // sequence.
                EXPECT_NO_THROW(RunLikeTool(source, options));
            }
        }
    }
}

TEST(HostileInput, UndecodedSignaturesGiveAFailureAndNoNodes) {
    for (const TkxEncodingSignature& row : EncodingSignatures) {
        // Skips rows whose encoding comes before teUcs4BE in the enum; each remaining row must
        // give exactly one failure and an empty as-read save.
        if (row.Encoding < teUcs4BE) continue;
        const std::string source =
            std::string(reinterpret_cast<const char*>(row.Bytes), static_cast<size_t>(row.Length)) + Garbage(3, true);
        // No mending, wmAsRead, comments kept, and the whole text loaded in one piece.
        const TToolRun run = RunLikeTool(source, {false, wmAsRead, false, false});
        EXPECT_EQ(run.Failures.size(), 1u) << EncodingName(row.Encoding);
        EXPECT_TRUE(run.AsReadText.empty());
    }
}

// ---- Regression files ----

std::vector<fs::path> HostileFiles() {
    std::vector<fs::path> files;
    // .md files are skipped, and the list is sorted so the order of traces does not depend on the
    // directory.
    for (const auto& entry : fs::directory_iterator(HostileDir))
        if (entry.is_regular_file() && entry.path().extension() != ".md") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

TEST(HostileInput, RegressionFilesLoadUnderEveryOptionCombination) {
    const std::vector<fs::path> files = HostileFiles();
    ASSERT_FALSE(files.empty());
    for (const fs::path& file : files) {
        const std::string source = ReadWholeFile(file);
        for (const TLoadOptions& options : AllOptionCombinations()) {
            SCOPED_TRACE(file.filename().string() + " " + Describe(options));
            EXPECT_NO_THROW(RunLikeTool(source, options));
        }
    }
}

TEST(HostileInput, ToolDumpsEveryRegressionFile) {
    for (const fs::path& file : HostileFiles()) {
        SCOPED_TRACE(file.filename().string());
        // Runs the tool on each file with all output discarded; only an exit status of 0 is
        // required.
        EXPECT_EQ(testing::RunTavo(testing::ShellQuoted(file.string()) + " >/dev/null 2>/dev/null").status, 0);
    }
}

}  // namespace
}  // namespace quiddoc
