// Text and attribute nodes: stored markup form, values, reading of quoted
// literals and attributes, written forms.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "quiddoc/DocumentInternals.h"
#include "quiddoc/NodeArena.h"
#include "quiddoc/Quiddoc.h"
#include "support/BinaryFixtures.h"
#include "support/MessageLog.h"
#include "support/NodeFixtures.h"

using namespace quiddoc;
using quiddoc::testing::LoadBinary;
using quiddoc::testing::SaveBinary;
using quiddoc::testing::TMessageLog;
using quiddoc::testing::TTextReader;
using quiddoc::testing::WrittenForm;

TEST(TextNodes, NamesAndKinds) {
    TQuiddoc doc;
    struct Case {
        std::unique_ptr<TXmlNode> node;
        const char* name;
        TkxNodeKind kind;
    };
    // Each text node kind reports a fixed name; a new attribute's name is empty.
    Case cases[] = {
        {TkxCharData::Create(&doc), "CharData", TkxNodeKind::CharData},
        {TkxWhiteSpace::Create(&doc), "WhiteSpace", TkxNodeKind::WhiteSpace},
        {TkxQuotedText::Create(&doc), "QuotedText", TkxNodeKind::QuotedText},
        {TkxComment::Create(&doc), "Comment", TkxNodeKind::Comment},
        {TkxCData::Create(&doc), "CData", TkxNodeKind::CData},
        {TkxInstruction::Create(&doc), "PI", TkxNodeKind::Instruction},
        {TkxAttribute::Create(&doc), "", TkxNodeKind::Attribute},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.node->GetName(), c.name);
        EXPECT_EQ(c.node->GetKind(), c.kind) << c.name;
    }
}

TEST(TextNodes, SettingANameOnTextOnlyHints) {
    TQuiddoc doc;
    TMessageLog log(doc);
    auto text = TkxCharData::Create(&doc);
    // Both calls leave the name as "CharData", but only the non-empty name logs a hint, hence one
    // message whose sender is the node.
    text->SetName("");
    text->SetName("n");
    EXPECT_EQ(text->GetName(), "CharData");
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(log.Messages()[0].Level, mlHint);
    EXPECT_EQ(log.Messages()[0].Text, "cannot set name on this type of element");
    EXPECT_EQ(log.Messages()[0].Sender, text.get());
}

TEST(TextNodes, ValuesAreStoredEscapedAndReadResolved) {
    TQuiddoc doc;
    auto text = TkxCharData::Create(&doc);
    text->SetValue("a<b & 'c'");
    // The symbol table holds the escaped form, which is also what is written; GetValue resolves it
    // back.
    EXPECT_EQ(doc.SymbolTable()->TextOf(text->ValueId()), "a&lt;b &amp; &apos;c&apos;");
    EXPECT_EQ(text->GetValue(), "a<b & 'c'");
    EXPECT_EQ(WrittenForm(*text), "a&lt;b &amp; &apos;c&apos;");

    // Markup text is stored as given, and reading resolves only the predefined entities.
    text->SetMarkupText("&#65; &foo; &amp;");
    EXPECT_EQ(text->GetValue(), "&#65; &foo; &");

    auto cdata = TkxCData::Create(&doc);
    // CDATA stores and returns its value without escaping.
    cdata->SetValue("x &amp; <y>");
    EXPECT_EQ(cdata->GetValue(), "x &amp; <y>");
}

TEST(TextNodes, MarkupTextFollowsTheLineBreakStyle) {
    TQuiddoc doc;
    auto text = TkxCharData::Create(&doc);
    // The LF is expanded when read, using the document's current style, so changing the style
    // after the set changes both results.
    text->SetMarkupText("a\nb");
    const std::pair<TkxLineBreakStyle, const char*> cases[] = {{lbCRLF, "a\r\nb"}, {lbCR, "a\rb"}, {lbLF, "a\nb"}};
    for (const auto& [style, expected] : cases) {
        doc.SetLineBreakStyle(style);
        EXPECT_EQ(text->GetMarkupText(), expected);
        EXPECT_EQ(text->GetValue(), expected);
    }
}

TEST(Attribute, NewAttributeAndItsWrittenForm) {
    TQuiddoc doc;
    auto attribute = TkxAttribute::Create(&doc);
    EXPECT_EQ(attribute->GetName(), "");
    EXPECT_EQ(attribute->GetValue(), "");
    // Even a fresh attribute's literal has the attribute as parent; with no name the written form
    // is just =""
    EXPECT_EQ(attribute->CoreValue()->ParentNode(), attribute.get());
    EXPECT_EQ(WrittenForm(*attribute), "=\"\"");

    attribute->SetName("k");
    // The quote style set on the literal survives the later SetValue, and the attribute escape
    // also covers '"'.
    attribute->CoreValue()->SetQuoteStyle(qsSingle);
    attribute->SetValue("\"q\" & <r>");
    EXPECT_EQ(doc.SymbolTable()->TextOf(attribute->CoreValue()->ValueId()), "&quot;q&quot; &amp; &lt;r&gt;");
    EXPECT_EQ(attribute->CoreValue()->QuoteStyle(), qsSingle);
    EXPECT_EQ(attribute->GetValue(), "\"q\" & <r>");
    EXPECT_EQ(WrittenForm(*attribute), "k='&quot;q&quot; &amp; &lt;r&gt;'");
}

TEST(Attribute, ReadingFromTheSource) {
    struct Case {
        const char* source;
        bool mendEndTags;
        const char* name;
        const char* storedValue;
        const char* value;
        const char* written;
        std::vector<std::string> warnings;
    };
    // Blanks around '=' are allowed. An unquoted value warns at its position 3 and is dropped
    // unless mending is on, when "1" is taken; an unterminated quote reads to the end with no
    // warning.
    const Case cases[] = {
        {"x = \"1\"", false, "x", "1", "1", "x=\"1\"", {}},
        {" x\t=\n 'a&amp;b'", false, "x", "a&amp;b", "a&b", "x='a&amp;b'", {}},
        {"x=1 y/>", false, "x", "", "", "x=\"\"", {"quote char expected at pos 3"}},
        {"x=1 y/>", true, "x", "1", "1", "x=\"1\"", {"quote char expected at pos 3"}},
        {"x=\"unterminated", false, "x", "unterminated", "unterminated", "x=\"unterminated\"", {}},
    };
    for (const Case& c : cases) {
        TQuiddoc doc;
        doc.SetMendEndTags(c.mendEndTags);
        TTextReader source(c.source, doc);
        TMessageLog log(doc);
        auto attribute = TkxAttribute::Create(&doc);
        EXPECT_EQ(attribute->Parse(source.Reader), attribute.get());
        // A warning's sender is the value's literal, made for it alone.
        EXPECT_EQ(attribute->HasCoreValue(), !c.warnings.empty()) << c.source;
        EXPECT_EQ(attribute->GetName(), c.name) << c.source;
        EXPECT_EQ(doc.SymbolTable()->TextOf(attribute->CoreValue()->ValueId()), c.storedValue) << c.source;
        EXPECT_EQ(attribute->GetValue(), c.value) << c.source;
        EXPECT_EQ(WrittenForm(*attribute), c.written) << c.source;
        EXPECT_EQ(log.TextsAt(mlWarning), c.warnings) << c.source;
        for (const auto& message : log.Messages()) {
            if (message.Level != mlWarning) continue;
            EXPECT_EQ(message.Sender, attribute->CoreValue()) << c.source;
        }
    }
}

namespace {

// Walks every node in tree order with NextInTree and keeps those that are attributes.
std::vector<TkxAttribute*> AttributesOf(const TQuiddoc& doc) {
    std::vector<TkxAttribute*> attributes;
    const TkxNodeList& nodes = doc.TopLevelNodes();
    for (TXmlNode* node = nodes.FirstItem(); node; node = nodes.NextInTree(node))
        if (auto* attribute = dynamic_cast<TkxAttribute*>(node)) attributes.push_back(attribute);
    return attributes;
}

}  // namespace

TEST(Attribute, CoreValueIsMadeOnDemandAndThenHoldsTheValue) {
    TQuiddoc doc;
    TTextReader source("k='a&amp;b'", doc);
    auto attribute = TkxAttribute::Create(&doc);
    attribute->Parse(source.Reader);
    // A clean parse keeps the value in the attribute itself.
    EXPECT_FALSE(attribute->HasCoreValue());

    // Even the const CoreValue makes the literal on first call; it takes the stored quote style
    // and markup, and later calls return the same object.
    const TkxQuotedText* literal = std::as_const(*attribute).CoreValue();
    EXPECT_TRUE(attribute->HasCoreValue());
    EXPECT_EQ(attribute->CoreValue(), literal);
    EXPECT_EQ(literal->ParentNode(), attribute.get());
    EXPECT_EQ(literal->OwnerDocument(), &doc);
    EXPECT_EQ(literal->QuoteStyle(), qsSingle);
    EXPECT_EQ(literal->GetMarkupText(), "a&amp;b");

    // Once the literal exists, attribute setters write through to it and literal changes show
    // through the attribute.
    attribute->SetValue("<x>");
    EXPECT_EQ(literal->GetMarkupText(), "&lt;x&gt;");
    attribute->SetQuoteStyle(qsDouble);
    EXPECT_EQ(literal->QuoteStyle(), qsDouble);
    attribute->CoreValue()->SetQuoteStyle(qsSingle);
    attribute->CoreValue()->SetMarkupText("y&amp;z");
    EXPECT_EQ(attribute->QuoteStyle(), qsSingle);
    EXPECT_EQ(attribute->GetValue(), "y&z");
    EXPECT_EQ(WrittenForm(*attribute), "k='y&amp;z'");
}

// The stored text is copied as it is (line ends not expanded) into another
// document, wherever either side keeps its value.
TEST(Attribute, CopyWithAndWithoutLiterals) {
    // Covers all four cases of a literal present on the source and the target.
    for (const bool sourceLiteral : {false, true}) {
        for (const bool targetLiteral : {false, true}) {
            const std::string label = std::to_string(sourceLiteral) + std::to_string(targetLiteral);
            TQuiddoc from;
            from.SetLineBreakStyle(lbCRLF);
            from.LoadFromText("<r k='a\nb &amp; c'/>");
            TkxAttribute* source = from.RootElement()->AttrAt(0);
            if (sourceLiteral) source->CoreValue();
            TQuiddoc to;
            auto copy = TkxAttribute::Create(&to);
            if (targetLiteral) copy->CoreValue();

            copy->CopyFrom(source);
            EXPECT_EQ(copy->GetName(), "k") << label;
            // The copied stored text keeps the LF and the escape, while the source's GetValue
            // expands the LF with its CRLF style.
            EXPECT_EQ(to.SymbolTable()->TextOf(copy->ValueId()), "a\nb &amp; c") << label;
            EXPECT_EQ(copy->QuoteStyle(), qsSingle) << label;
            // CopyFrom neither makes nor drops the target's literal.
            EXPECT_EQ(copy->HasCoreValue(), targetLiteral) << label;
            EXPECT_EQ(source->GetValue(), "a\r\nb & c") << label;
        }
    }
}

// Reading, views, copies, text and binary saves and binary loads read the
// value the attribute holds: no literal is made on their way.
TEST(Attribute, LibraryPathsMakeNoLiteral) {
    TQuiddoc doc;
    doc.LoadFromText("<r a='1' b=\"x&amp;y\"><c d='2'/></r>");
    std::string scratch;
    // ValueView may build the resolved text in scratch and return a view of it.
    EXPECT_EQ(doc.RootElement()->AttrAt(1)->ValueView(scratch), "x&y");
    EXPECT_EQ(doc.RootElement()->AttrValueNamed("a"), "1");
    const std::string text = doc.SaveToUtf8Text();
    const std::string bytes = SaveBinary(doc);
    TQuiddoc back;
    LoadBinary(back, bytes);
    EXPECT_EQ(back.SaveToUtf8Text(), text);
    TQuiddoc copy;
    copy.RootElement()->CopyFrom(doc.RootElement());
    for (const TQuiddoc* each : {&doc, &back, &copy}) {
        const std::vector<TkxAttribute*> attributes = AttributesOf(*each);
        // The three attributes are a, b and d.
        EXPECT_EQ(attributes.size(), 3u);
        for (const TkxAttribute* attribute : attributes) {
            EXPECT_FALSE(attribute->HasCoreValue()) << attribute->GetName();
        }
    }
}

// Values changed through the literals are what the saves write and what the
// binary form brings back.
TEST(Attribute, ValuesChangedThroughTheLiteralRoundTrip) {
    TQuiddoc doc;
    doc.LoadFromText("<r a='1' b=\"2\"><c d='3'/></r>");
    TkxAttribute* a = doc.RootElement()->AttrAt(0);
    a->CoreValue()->SetQuoteStyle(qsDouble);
    a->CoreValue()->SetValue("<1>");
    // Making a literal without changing it must not change any save.
    doc.RootElement()->AttrAt(1)->CoreValue();  // made, unchanged
    TQuiddoc plain;
    plain.LoadFromText("<r a=\"&lt;1&gt;\" b=\"2\"><c d='3'/></r>");
    const std::string text = plain.SaveToUtf8Text();

    EXPECT_EQ(doc.SaveToUtf8Text(), text);
    const std::string bytes = SaveBinary(doc);
    // The binary form equals that of a document that never had literals.
    EXPECT_EQ(bytes, SaveBinary(plain));
    // Saving text again after the binary save shows the literals still read their values.
    EXPECT_EQ(doc.SaveToUtf8Text(), text);  // the save renumbered the ids in the literals too
    TQuiddoc back;
    LoadBinary(back, bytes);
    EXPECT_EQ(back.SaveToUtf8Text(), text);
    EXPECT_EQ(back.RootElement()->AttrAt(0)->QuoteStyle(), qsDouble);
}

// The binary form carries the quote style as a number, and an attribute
// keeps the whole byte it was given, with or without its literal.
TEST(Attribute, AnyQuoteStyleByteSurvivesTheBinaryForm) {
    // The quote style is forced to a raw byte value to check it is carried through the binary form
    // unchanged.
    const auto oddStyle = static_cast<TkxQuoteStyle>(0xA5);
    for (const bool literal : {false, true}) {
        TQuiddoc doc;
        doc.LoadFromText("<r a='1'/>");
        TkxAttribute* attribute = doc.RootElement()->AttrAt(0);
        if (literal) attribute->CoreValue();
        attribute->SetQuoteStyle(oddStyle);
        TQuiddoc back;
        LoadBinary(back, SaveBinary(doc));
        const TkxAttribute* loaded = back.RootElement()->AttrAt(0);
        EXPECT_EQ(loaded->QuoteStyle(), oddStyle) << literal;
        EXPECT_EQ(loaded->GetValue(), "1") << literal;
    }
}

// The literal goes with its attribute: freed alone, or when the document is
// cleared for the next load.
TEST(Attribute, TheLiteralIsFreedWithItsAttribute) {
    TQuiddoc doc;
    // LiveSlots counts nodes alive in the document's node arena.
    const TkxNodeArena& arena = internal::TkxDocumentInternals::NodeArena(doc);
    const int64_t before = arena.LiveSlots();
    {
        auto attribute = TkxAttribute::Create(&doc);
        attribute->CoreValue();
        // The attribute and its literal take two slots; leaving the scope frees both.
        EXPECT_EQ(arena.LiveSlots(), before + 2);
    }
    EXPECT_EQ(arena.LiveSlots(), before);

    doc.LoadFromText("<r a='1'><c b='2'/></r>");
    const int64_t loaded = arena.LiveSlots();
    for (TkxAttribute* attribute : AttributesOf(doc)) attribute->CoreValue();
    // Two attributes each get a literal; reloading clears the document and frees them, so the
    // count returns to that of the fresh load.
    EXPECT_EQ(arena.LiveSlots(), loaded + 2);
    doc.LoadFromText("<r a='1'><c b='2'/></r>");
    EXPECT_EQ(arena.LiveSlots(), loaded);
}

TEST(QuotedText, ReadsEitherQuoteAndWritesItBack) {
    TQuiddoc doc;
    TTextReader source("  'one' \"two\"", doc);
    auto first = TkxQuotedText::Create(&doc);
    auto second = TkxQuotedText::Create(&doc);
    // Both literals read from one reader, so the second starts where the first stopped; leading
    // blanks are skipped.
    first->Parse(source.Reader);
    second->Parse(source.Reader);
    EXPECT_EQ(first->QuoteStyle(), qsSingle);
    EXPECT_EQ(first->GetValue(), "one");
    EXPECT_EQ(second->QuoteStyle(), qsDouble);
    EXPECT_EQ(WrittenForm(*first), "'one'");
    EXPECT_EQ(WrittenForm(*second), "\"two\"");

    auto copy = TkxQuotedText::Create(&doc);
    // CopyFrom carries the quote style with the text.
    copy->CopyFrom(first.get());
    EXPECT_EQ(WrittenForm(*copy), "'one'");
}

TEST(QuotedText, MissingQuoteAtTheEndOfTheSourceLeavesTheLiteralEmpty) {
    for (bool mend : {false, true}) {
        TQuiddoc doc;
        doc.SetMendEndTags(mend);
        TTextReader source("     ", doc);
        TMessageLog log(doc);
        auto literal = TkxQuotedText::Create(&doc);
        // Five blanks are skipped, then the missing quote is reported at position 5; there is no
        // text to mend, so the value is empty either way.
        literal->Parse(source.Reader);
        EXPECT_EQ(literal->GetValue(), "");
        EXPECT_EQ(log.TextsAt(mlWarning), std::vector<std::string>{"quote char expected at pos 5"}) << mend;
    }
}
