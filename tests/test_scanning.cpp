// The reader's byte searches: the vector scans must find exactly what a
// byte-by-byte walk finds, wherever the hit falls against the 16-byte lanes,
// and never read past the run, and line feeds are counted right across the
// lane blocks; through the reader, runs of blanks, names, texts, comments,
// CDATA and values of every size around the chunk, lane and buffer sizes read
// back unchanged.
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

// Text, a comment, a CDATA section and an attribute value of every size
// around the in-place search, the chunk and the powers of two, with CR LF
// pairs (some split by a chunk edge) and a non-ASCII letter, read from UTF-8,
// UTF-16 and a code page named by the declaration: each comes back whole,
// with its line ends folded.
TEST(Scanning, DelimitedRunsOfEverySizeSurviveEachSourceEncoding) {
    const std::vector<size_t> sizes = SizesAround({64, 256, 4096, 65536, size_t{1} << 20});
    for (size_t size : sizes) {
        std::string run;  // in UTF-8, with CR LF
        for (size_t i = 0; run.size() < size; ++i) run += (i % 97 == 96) ? "\r\n" : (i % 89 == 88) ? "\xC3\xA9" : "w";
        std::string folded;
        for (size_t i = 0; i < run.size(); ++i)
            if (!(run[i] == '\r' && i + 1 < run.size() && run[i + 1] == '\n')) folded += run[i];
        auto body = [&](const std::string& text) {
            return "<r a=\"" + text + "\">" + text + "<!--" + text + "--><![CDATA[" + text + "]]></r>";
        };
        std::string utf16 = "\xFF\xFE";
        std::u16string units;
        const std::string utf8 = body(run);
        for (size_t i = 0; i < utf8.size(); ++i) {
            const auto c = static_cast<unsigned char>(utf8[i]);
            if (c == 0xC3) {
                units += static_cast<char16_t>(0xE9);
                ++i;
            } else {
                units += static_cast<char16_t>(c);
            }
        }
        for (char16_t unit : units) utf16 += {static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
        std::string latin;
        for (size_t i = 0; i < run.size(); ++i) {
            if (static_cast<unsigned char>(run[i]) == 0xC3) {
                latin += '\xE9';
                ++i;
            } else {
                latin += run[i];
            }
        }
        const std::string declaration = "<?xml version=\"1.0\" encoding=\"windows-1252\"?>";
        const struct {
            const char* name;
            std::string source;
        } sources[] = {{"utf-8", utf8}, {"utf-16", utf16}, {"windows-1252", declaration + body(latin)}};
        for (const auto& source : sources) {
            SCOPED_TRACE(std::to_string(size) + " " + source.name);
            TQuiddoc doc;
            doc.SetLineBreakStyle(lbLF);  // line ends are given back as read
            doc.LoadFromText(source.source);
            const TXmlNode* root = doc.RootElement();
            ASSERT_NE(root, nullptr);
            ASSERT_EQ(root->SubNodeCount(), 4);
            EXPECT_TRUE(static_cast<const TkxAttribute*>(root->SubNodeAt(0))->MarkupValueText() == folded);
            for (int i = 1; i < 4; ++i)
                EXPECT_TRUE(static_cast<const TkxCharData*>(root->SubNodeAt(i))->GetMarkupText() == folded) << i;
        }
    }
}

}  // namespace
}  // namespace quiddoc
