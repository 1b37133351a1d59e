// The reader's byte searches: the vector scans must find exactly what a
// byte-by-byte walk finds, wherever the hit falls against the 16-byte lanes,
// and never read past the run; through the reader, runs of blanks and names
// of every size around the chunk, lane and buffer sizes read back unchanged.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "quiddoc/Quiddoc.h"
#include "quiddoc/reading/ByteScans.h"

namespace quiddoc {
namespace {

const char* WalkBlanks(const char* p, const char* end) {
    while (p < end && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r')) ++p;
    return p;
}

const char* WalkToNameDelimiter(const char* p, const char* end) {
    while (p < end && !(*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '/' || *p == '>' || *p == '['))
        ++p;
    return p;
}

// Every byte value as the stop byte, at every place of runs up to 82 bytes
// (five 16-byte lanes and a tail); the run sits in a block of exactly its
// size, so the sanitizer build catches a read past it.
TEST(Scanning, VectorScansFindWhatAByteWalkFinds) {
    const std::string blanks = " \t\n\r";
    const std::string nameBytes = "abcXYZ09-_.:\x80\xC3\xBF";
    for (size_t length = 0; length <= 82; ++length) {
        for (size_t at = 0; at <= length; ++at) {
            for (int stop = 0; stop < 256; ++stop) {
                auto run = std::make_unique<char[]>(length);
                for (size_t i = 0; i < length; ++i) run[i] = blanks[i % blanks.size()];
                if (at < length) run[at] = static_cast<char>(stop);
                const char* begin = run.get();
                const char* end = begin + length;
                ASSERT_EQ(SkipBlankBytes(begin, end), WalkBlanks(begin, end)) << length << " " << at << " " << stop;

                for (size_t i = 0; i < length; ++i) run[i] = nameBytes[i % nameBytes.size()];
                if (at < length) run[at] = static_cast<char>(stop);
                ASSERT_EQ(FindNameDelimiter(begin, end), WalkToNameDelimiter(begin, end))
                    << length << " " << at << " " << stop;
                const char* walked = begin;
                while (walked < end && *walked != '<') ++walked;
                ASSERT_EQ(FindByte(begin, end, '<'), walked) << length << " " << at << " " << stop;
            }
        }
    }
}

// Line feed counts: every byte value beside LF, runs whose size crosses the
// lanes and the block after which the lane counters are summed (255 lanes of
// 16 bytes), and runs of nothing but LFs, which fill every counter.
TEST(Scanning, LineFeedCountsMatchAByteWalk) {
    for (size_t length : {0, 1, 15, 16, 17, 31, 33, 4079, 4080, 4081, 8160, 8161, 65537, 1 << 20}) {
        for (int filler : {0, int{'\n'}, 0x8A, 0xFF}) {
            std::vector<char> run(length, static_cast<char>(filler));
            for (size_t i = 0; i < length; i += 7) run[i] = '\n';
            if (length > 0) run[length - 1] = '\n';
            const char* begin = run.data();
            ASSERT_EQ(CountLineFeeds(begin, begin + length), std::count(run.begin(), run.end(), '\n'))
                << length << " " << filler;
            // An unaligned start and an end short of the block.
            if (length > 3) {
                ASSERT_EQ(CountLineFeeds(begin + 1, begin + length - 2),
                          std::count(run.begin() + 1, run.end() - 2, '\n'))
                    << length << " " << filler;
            }
        }
    }
}

std::vector<size_t> SizesAround(std::initializer_list<size_t> bases) {
    std::vector<size_t> sizes;
    for (size_t base : bases)
        for (size_t size : {base - 1, base, base + 1}) sizes.push_back(size);
    return sizes;
}

// Blank runs inside a start tag and between elements, names and quoted
// values: the document as read saves to the same bytes (an end tag is saved
// without the blanks before its ">").
TEST(Scanning, RunsOfEverySizeReadBackUnchanged) {
    const std::vector<size_t> sizes =
        SizesAround({16, 32, 256, 4096, 65536, size_t{1} << 20});
    for (size_t size : sizes) {
        SCOPED_TRACE(size);
        std::string blanks;
        for (size_t i = 0; i < size; ++i) blanks += " \t\n"[i % 3];
        const std::string name = "n" + std::string(size, 'x');
        const std::string value(size, 'v');
        const std::string xml = "<" + name + blanks + "a=\"" + value + "\"" + blanks + "b='" + value + "'" + blanks +
                                ">" + blanks + "<c" + blanks + "/>" + blanks + "</" + name;
        TQuiddoc doc;
        doc.SetLineBreakStyle(lbLF);
        doc.LoadFromText(xml + blanks + ">");
        const TXmlNode* root = doc.RootElement();
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->GetName(), name);
        EXPECT_EQ(root->AttrValueNamed("a"), value);
        EXPECT_EQ(root->AttrValueNamed("b"), value);
        ASSERT_NE(root->ChildElementAt(0), nullptr);
        EXPECT_EQ(root->ChildElementAt(0)->GetName(), "c");
        EXPECT_TRUE(doc.SaveToUtf8Text() == xml + ">");
    }
}

}  // namespace
}  // namespace quiddoc
