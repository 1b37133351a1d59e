// The runs in which the writers and the node views hand on a stored text.
#include <gtest/gtest.h>

#include <string>

#include "quiddoc/text/BlankSpans.h"
#include "quiddoc/text/ByteSearch.h"
#include "quiddoc/text/TextHelpers.h"
#include "quiddoc/text/TextRuns.h"

namespace quiddoc {
namespace {

TEST(TextRuns, ResolvedRunsMatchExpandingThenResolving) {
    const char* texts[] = {
        "", "plain", "a\nb", "\n\n", "&amp;&lt;&gt;&apos;&quot;", "&amp;amp;", "&&lt;", "&lt", "x&lt;\n&foo;&#65;",
        "&a\nmp;", "&;", "tail&", "a&b&c;d", "&apos;x\n", "&\n&\n;&lt;\n", "&#10;\n&#x41;", "\n&foo\nbar;\n",
    };
    for (const char* text : texts) {
        for (TkxLineBreakStyle style : {lbLF, lbCRLF, lbCR}) {
            std::string runs;
            ForEachResolvedRun(text, style, [&runs](std::string_view piece) { runs += piece; });
            EXPECT_EQ(runs, ResolvePredefinedEntities(ExpandLineEnds(text, style))) << text << " " << int(style);
        }
    }
}

// Written out, so the cases do not lean on the resolver above them.
TEST(TextRuns, ResolvedRunsOfTrickyTexts) {
    struct TCase {
        const char* Text;
        TkxLineBreakStyle Style;
        bool CharRefs;
        const char* Expected;
    };
    const TCase cases[] = {
        {"&a\nmp;", lbCRLF, false, "&a\r\nmp;"},
        {"x&lt;\n&foo;&#65;", lbCR, false, "x<\r&foo;&#65;"},
        {"&\n&\n;&lt;\n", lbCRLF, false, "&\r\n&\r\n;<\r\n"},
        {"&amp;amp;&&lt;&lt", lbLF, false, "&amp;&<&lt"},
        {"\n&gt;", lbLF, false, "\n>"},
        {"&#65;&#x42;\n&#xZ;&quot;", lbCRLF, true, "AB\r\n&#xZ;\""},
        {"&#65;", lbCRLF, false, "&#65;"},
    };
    for (const TCase& c : cases) {
        std::string runs;
        ForEachResolvedRun(c.Text, c.Style, [&runs](std::string_view piece) { runs += piece; }, c.CharRefs);
        EXPECT_EQ(runs, c.Expected) << c.Text;
    }
}

// The one-pass form for short texts gives the runs' text, from any start
// known to be plain, and leaves every text with an '&' to them.
TEST(TextRuns, ShortTextsExpandAsTheRunsDo) {
    const char* texts[] = {
        "", "x", "\n", "\n\n", "a\nb", "\n    ", "autumn\n ", "sixteen bytes \n\n", "a&amp;\n", "\n&",
    };
    for (const std::string_view text : texts) {
        for (TkxLineBreakStyle style : {lbLF, lbCRLF, lbCR}) {
            std::string runs;
            ForEachResolvedRun(text, style, [&runs](std::string_view piece) { runs += piece; });
            const size_t plain = FirstByteToResolve(text, style);
            for (size_t from : {size_t{0}, plain}) {
                char out[32];
                const size_t length = ExpandShortText(text, from, style, out);
                if (text.find('&') != std::string_view::npos) {
                    EXPECT_EQ(length, std::string_view::npos) << text;
                } else {
                    ASSERT_NE(length, std::string_view::npos) << text;
                    EXPECT_EQ(std::string_view(out, length), runs) << text << " " << int(style) << " from " << from;
                }
            }
        }
    }
}

// The wide search over every size class its blocks and words meet, with the
// bytes sought at either end and just inside them, searched from before, at
// and after them, among bytes one apart from them (which a faulty bit test
// would take for them); bytes past the end of the text are never seen.
TEST(ByteSearch, FindsTheFirstOfEitherByte) {
    for (size_t size : {size_t{0}, size_t{1}, size_t{3}, size_t{4}, size_t{5}, size_t{7}, size_t{8}, size_t{9},
                        size_t{15}, size_t{16}, size_t{17}, size_t{31}, size_t{32}, size_t{33}, size_t{4095},
                        size_t{4096}, size_t{4097},
                        (size_t{1} << 20) - 1, size_t{1} << 20, (size_t{1} << 20) + 1}) {
        std::string clean(size, ' ');
        for (size_t i = 0; i < size; ++i) clean[i] = "%'\t\v"[i % 4];  // the neighbours of '&' and LF
        const std::string longer = clean + "&\n";
        EXPECT_EQ(FindEitherByte(std::string_view(longer).substr(0, size), 0, '&', '\n'), size) << size;
        for (size_t at : {size_t{0}, size_t{1}, size / 2, size - 2, size - 1}) {
            if (at >= size) continue;
            std::string text = clean;
            text[at] = '&';
            if (at + 1 < size) text[at + 1] = '\n';
            for (size_t from : {size_t{0}, at, at + 1, at + 2, size}) {
                EXPECT_EQ(FindEitherByte(text, from, '&', '\n'), std::min(text.find_first_of("&\n", from), size))
                    << size << " at " << at << " from " << from;
            }
        }
    }
    EXPECT_EQ(FindEitherByte("abc\xff\x80", 0, '\x80', '\x80'), 4u);  // bytes above 0x7f
    EXPECT_EQ(FindEitherByte("\x7f\x81\x01", 0, '\x80', '\x80'), 3u);
}

// Splitting off the blanks (bytes up to 0x20) at both ends of texts of every
// size class the word scans meet, with the core's bounds at either end and
// inside, made of the bytes next to the blank limit and above 0x7f.
TEST(ByteSearch, SplitsBlanksOffBothEnds) {
    const char blanks[] = {' ', '\t', '\n', '\0', '\x1f'};
    const char others[] = {'!', '\x7f', '\x80', '\xff', 'a'};
    for (size_t size : {size_t{0}, size_t{1}, size_t{2}, size_t{3}, size_t{4}, size_t{5}, size_t{7}, size_t{8},
                        size_t{9}, size_t{15}, size_t{16}, size_t{17}, size_t{4095}, size_t{4096}, size_t{4097},
                        (size_t{1} << 20) - 1, size_t{1} << 20, (size_t{1} << 20) + 1}) {
        std::string text(size, ' ');
        for (size_t i = 0; i < size; ++i) text[i] = blanks[i % 5];
        const TkxBlankSpans allBlank = SplitBlankSpans(text);
        EXPECT_EQ(allBlank.Leading.size(), size);
        EXPECT_TRUE(allBlank.Core.empty() && allBlank.Trailing.empty()) << size;
        for (size_t first : {size_t{0}, size_t{1}, size / 2, size - 1}) {
            for (size_t last : {first, first + 1, size - 2, size - 1}) {
                if (first >= size || last >= size || last < first) continue;
                std::string cut = text;
                cut[first] = others[first % 5];
                cut[last] = others[last % 5];
                const TkxBlankSpans spans = SplitBlankSpans(cut);
                EXPECT_EQ(spans.Leading.size(), first) << size << " " << first << " " << last;
                EXPECT_EQ(spans.Core.size(), last + 1 - first) << size << " " << first << " " << last;
                EXPECT_EQ(spans.Trailing.size(), size - 1 - last) << size << " " << first << " " << last;
                EXPECT_EQ(spans.Core.data(), cut.data() + first);
            }
        }
    }
}

}  // namespace
}  // namespace quiddoc
