// Numeric character references: kept as written by default (values and saved
// text byte for byte as before), resolved to UTF-8 in values with the
// document's ResolveCharRefs, and never resolved where XML has no references.
#include <gtest/gtest.h>

#include <string>

#include "quiddoc/Quiddoc.h"

using namespace quiddoc;

namespace {

struct TRefCase {
    const char* text;      // as written in the source
    const char* resolved;  // the value with ResolveCharRefs
};

// What the value is without the option: only the five predefined entities go.
const TRefCase kCases[] = {
    {"&#65;", "A"},
    {"&#x41;", "A"},
    {"&#x6a;&#x6A;", "jj"},
    {"&#0065;", "A"},
    {"&#233;", "\xC3\xA9"},
    {"&#x20AC;", "\xE2\x82\xAC"},
    {"&#x1F600;", "\xF0\x9F\x98\x80"},
    {"&#1114111;", "\xF4\x8F\xBF\xBF"},  // U+10FFFF, the last character
    {"&#9;&#10;&#13;", "\t\n\r"},
    {"&#xD7FF;&#xE000;&#xFFFD;", "\xED\x9F\xBF\xEE\x80\x80\xEF\xBF\xBD"},
    // Not references to an XML character, or not well formed: kept.
    {"&#X41;", "&#X41;"},
    {"&#xD800;", "&#xD800;"},
    {"&#57343;", "&#57343;"},  // U+DFFF
    {"&#0;", "&#0;"},
    {"&#x0;", "&#x0;"},
    {"&#1;&#x1F;", "&#1;&#x1F;"},
    {"&#xFFFE;&#xFFFF;", "&#xFFFE;&#xFFFF;"},
    {"&#x110000;", "&#x110000;"},
    {"&#1114112;", "&#1114112;"},
    {"&#99999999999999999999999;", "&#99999999999999999999999;"},
    {"&#;&#x;", "&#;&#x;"},
    {"&#6 5;&#-65;&#x4G;&#12a;", "&#6 5;&#-65;&#x4G;&#12a;"},
    {"&#65", "&#65"},
    {"a&#65b&#66;", "a&#65bB"},  // the first gives up at the next '&'
    // One pass with the predefined entities: nothing is resolved twice.
    {"&amp;#65;", "&#65;"},
    {"&#38;lt;", "&lt;"},
    {"x&lt;&#x42;&gt;y", "x<B>y"},
};

std::string Source(const std::string& text) { return "<r a=\"" + text + "\">" + text + "<![CDATA[" + text + "]]><!--" + text + "--></r>"; }

TEST(CharReferences, ValuesWithAndWithoutTheOption) {
    for (const TRefCase& c : kCases) {
        SCOPED_TRACE(c.text);
        const std::string source = Source(c.text);
        for (const bool resolve : {false, true}) {
            TQuiddoc doc;
            doc.SetLineBreakStyle(lbLF);
            doc.SetResolveCharRefs(resolve);
            doc.LoadFromText(source);
            const TXmlNode* r = doc.RootElement();
            const std::string expected = resolve ? c.resolved : ResolvePredefinedEntities(c.text);
            EXPECT_EQ(r->GetValue(), expected) << resolve;
            EXPECT_EQ(r->AttrValueNamed("a"), expected) << resolve;
            EXPECT_EQ(r->AttrValueAt(0), expected) << resolve;
            std::string scratch;
            EXPECT_EQ(r->ValueView(scratch), expected) << resolve;
            EXPECT_EQ(r->AttrAt(0)->ValueView(scratch), expected) << resolve;
            // CDATA and comments hold no references.
            EXPECT_EQ(r->FirstSubNodeOfKind(TkxNodeKind::CData)->GetValue(), c.text);
            EXPECT_EQ(r->FirstSubNodeOfKind(TkxNodeKind::Comment)->GetValue(), ResolvePredefinedEntities(c.text));
            // Saving writes what was read, whatever the option.
            EXPECT_EQ(doc.SaveToUtf8Text(), source) << resolve;
        }
    }
}

// Long values: references on both sides of the reader's chunks and the
// string table's blocks, up to a MiB of text.
TEST(CharReferences, LongValuesResolveEveryReference) {
    for (const size_t size : {255u, 256u, 257u, 4095u, 4096u, 4097u, 65537u, 1u << 20}) {
        SCOPED_TRACE(size);
        std::string text, resolved;
        for (int i = 0; text.size() + 8 <= size; ++i) {
            const bool euro = i % 3 == 0;
            text += euro ? "&#x20AC;" : "&#65;";
            resolved += euro ? "\xE2\x82\xAC" : "A";
        }
        const std::string tail(size - text.size(), 'z');
        text += tail;
        resolved += tail;
        ASSERT_EQ(text.size(), size);
        TQuiddoc doc;
        doc.SetResolveCharRefs(true);
        doc.LoadFromText("<r a=\"" + text + "\">" + text + "</r>");
        EXPECT_TRUE(doc.RootElement()->GetValue() == resolved);
        EXPECT_TRUE(doc.RootElement()->AttrValueNamed("a") == resolved);
        doc.SetResolveCharRefs(false);
        EXPECT_TRUE(doc.RootElement()->GetValue() == text);
    }
}

TEST(CharReferences, OptionIsOffByDefaultAndReadsThroughTheTypedGetters) {
    TQuiddoc doc;
    EXPECT_FALSE(doc.ResolveCharRefs());
    doc.LoadFromText("<r n=\"&#52;&#x32;\"><v>&#x31;&#48;</v><?pi &#65;?></r>");
    TXmlNode* r = doc.RootElement();
    EXPECT_EQ(r->AttrIntOr("n", -1), -1);
    EXPECT_EQ(r->SubNodeIntOr("v", -1), -1);

    doc.SetResolveCharRefs(true);
    EXPECT_EQ(r->AttrIntOr("n", -1), 42);
    EXPECT_EQ(r->SubNodeIntOr("v", -1), 10);
    // An instruction writes its value back as markup, so it keeps it.
    EXPECT_EQ(r->FirstSubNodeOfKind(TkxNodeKind::Instruction)->GetValue(), "pi &#65;");
    EXPECT_EQ(doc.SaveToUtf8Text(), "<r n=\"&#52;&#x32;\"><v>&#x31;&#48;</v><?pi &#65;?></r>");

    // A reference gives its character as it is; line ends written as such
    // follow the document's LineBreakStyle.
    doc.LoadFromText("<r>a\nb&#10;c&#13;&#10;d</r>");
    EXPECT_EQ(doc.RootElement()->GetValue(), "a\r\nb\nc\r\nd");
}

TEST(CharReferences, ValueSetThroughTheApiIsEscapedAndNotResolved) {
    TQuiddoc doc;
    doc.SetResolveCharRefs(true);
    TXmlNode* r = doc.RootElement();
    r->SetName("r");
    r->SetValue("&#65;");
    r->SetAttrValueNamed("a", "&#65;");
    EXPECT_EQ(r->GetValue(), "&#65;");
    EXPECT_EQ(r->AttrValueNamed("a"), "&#65;");
    EXPECT_EQ(doc.SaveToUtf8Text(), "<r a=\"&amp;#65;\">&amp;#65;</r>");
}

}  // namespace
