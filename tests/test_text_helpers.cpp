/*
 * Table-driven checks of the text helpers: escaping and resolving the five predefined markup
 * entities, trimming and splitting blanks, expanding line ends for a chosen style, and turning
 * commas into decimal points. Each case pairs an input with its expected output, and a failing
 * check prints the input. The round-trip test also pins that a text needing no change is moved
 * through and comes back in its own buffer.
 */
#include <gtest/gtest.h>

#include <string>

#include "quiddoc/text/TextHelpers.h"

using namespace quiddoc;

TEST(MarkupEscapes, EscapeMarkupChars) {
    struct Case { const char* text; const char* escaped; };
    const Case cases[] = {
        {"a<b & 'c'", "a&lt;b &amp; &apos;c&apos;"},
        {"\"x\">", "&quot;x&quot;&gt;"},
        {"&amp;", "&amp;amp;"},
        {"plain text", "plain text"},
        {"", ""},
    };
    // Every '&' is escaped, even one already starting an entity, so "&amp;" becomes "&amp;amp;".
    for (const Case& c : cases) EXPECT_EQ(EscapeMarkupChars(c.text), c.escaped) << c.text;
}

TEST(MarkupEscapes, ResolvePredefinedEntities) {
    struct Case { const char* text; const char* resolved; };
    const Case cases[] = {
        {"&lt;a&gt;", "<a>"},
        {"&amp;amp;", "&amp;"},          // one pass only
        {"&amp;lt;", "&lt;"},
        {"&quot;&apos;", "\"'"},
        {"&#65;", "&#65;"},              // character references stay
        {"&foo;", "&foo;"},
        {"AT&T", "AT&T"},                // no ';' before the end
        {"&LT;", "&LT;"},                // case-sensitive
        {"&&lt;", "&<"},                 // another '&' comes first
        {"a & b; &lt;", "a & b; <"},     // a long reference is copied as it is
        {"x&", "x&"},
        {"&;", "&;"},
    };
    // Resolution is one left-to-right pass: a run from '&' to ';' that is not one of the five
    // names, like "& b;", is copied and scanning continues after it.
    for (const Case& c : cases) EXPECT_EQ(ResolvePredefinedEntities(c.text), c.resolved) << c.text;
}

TEST(MarkupEscapes, RoundTripAndUntouchedTextKeepsItsBuffer) {
    const std::string text = "<a href=\"x\">Tom & 'Jerry'</a>";
    // Resolving undoes escaping, so the original text comes back.
    EXPECT_EQ(ResolvePredefinedEntities(EscapeMarkupChars(text)), text);

    // A text that needs no work is handed back, not rebuilt.
    std::string plain(1000, 'x');
    // The 1000-byte text is too long for a small-string buffer, so comparing data() pointers after
    // the moves shows the same allocation was returned.
    const char* buffer = plain.data();
    std::string escaped = EscapeMarkupChars(std::move(plain));
    EXPECT_EQ(escaped.data(), buffer);
    std::string resolved = ResolvePredefinedEntities(std::move(escaped));
    EXPECT_EQ(resolved.data(), buffer);
}

TEST(Blanks, TrimBlanksWithFlag) {
    // text is a std::string so the case with embedded NUL bytes keeps its length of 3.
    struct Case { std::string text; const char* trimmed; bool flag; };
    const Case cases[] = {
        {"x", "x", false},
        {" x", "x", true},
        {"\x01x\t\n", "x", true},        // every byte up to 0x20 is a blank
        {"a b", "a b", false},
        {"   ", "", true},
        {"", "", false},
        {std::string("\0x\0", 3), "x", true},
    };
    for (const Case& c : cases) {
        // The flag starts opposite to the expected value so the check proves it was written; it is
        // true exactly when bytes were removed.
        bool flag = !c.flag;
        EXPECT_EQ(TrimBlanksWithFlag(c.text, flag), c.trimmed);
        EXPECT_EQ(flag, c.flag);
        EXPECT_EQ(TrimBlanks(c.text), c.trimmed);
    }
}

TEST(Blanks, SplitBlanks) {
    struct Case { const char* text; const char* leading; const char* core; const char* trailing; };
    const Case cases[] = {
        {"  ab c \t", "  ", "ab c", " \t"},
        {"   ", "   ", "", ""},
        {"", "", "", ""},
        {"x", "", "x", ""},
        {"\n x", "\n ", "x", ""},
    };
    for (const Case& c : cases) {
        // An all-blank text goes wholly into Leading, leaving Core and Trailing empty.
        const TkxBlankSplit split = SplitBlanks(c.text);
        EXPECT_EQ(split.Leading, c.leading) << c.text;
        EXPECT_EQ(split.Core, c.core) << c.text;
        EXPECT_EQ(split.Trailing, c.trailing) << c.text;
    }
}

TEST(LineEnds, ExpandLineEnds) {
    struct Case { const char* text; TkxLineBreakStyle style; const char* expanded; };
    const Case cases[] = {
        {"a\nb", lbCRLF, "a\r\nb"},
        {"a\nb", lbCR, "a\rb"},
        {"a\nb", lbLF, "a\nb"},
        {"\n\n", lbCRLF, "\r\n\r\n"},
        {"no line end", lbCRLF, "no line end"},
    };
    // Only LF is replaced, by CR LF or CR; with lbLF the text is unchanged.
    for (const Case& c : cases) EXPECT_EQ(ExpandLineEnds(c.text, c.style), c.expanded) << c.text;
}

TEST(Numbers, CommaToDecimalPoint) {
    EXPECT_EQ(CommaToDecimalPoint("1,5"), "1.5");
    // Every comma is replaced, and the result is not checked as a number.
    EXPECT_EQ(CommaToDecimalPoint("1,000,5"), "1.000.5");
    EXPECT_EQ(CommaToDecimalPoint("2.5"), "2.5");
}
