// Text and attribute nodes: stored markup form, values, reading of quoted
// literals and attributes, written forms.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quiddoc/Quiddoc.h"
#include "support/MessageLog.h"
#include "support/NodeFixtures.h"

using namespace quiddoc;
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
    EXPECT_EQ(doc.SymbolTable()->TextOf(text->ValueId()), "a&lt;b &amp; &apos;c&apos;");
    EXPECT_EQ(text->GetValue(), "a<b & 'c'");
    EXPECT_EQ(WrittenForm(*text), "a&lt;b &amp; &apos;c&apos;");

    text->SetMarkupText("&#65; &foo; &amp;");
    EXPECT_EQ(text->GetValue(), "&#65; &foo; &");

    auto cdata = TkxCData::Create(&doc);
    cdata->SetValue("x &amp; <y>");
    EXPECT_EQ(cdata->GetValue(), "x &amp; <y>");
}

TEST(TextNodes, MarkupTextFollowsTheLineBreakStyle) {
    TQuiddoc doc;
    auto text = TkxCharData::Create(&doc);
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
    EXPECT_EQ(attribute->CoreValue()->ParentNode(), attribute.get());
    EXPECT_EQ(WrittenForm(*attribute), "=\"\"");

    attribute->SetName("k");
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
        EXPECT_EQ(attribute->GetName(), c.name) << c.source;
        EXPECT_EQ(doc.SymbolTable()->TextOf(attribute->CoreValue()->ValueId()), c.storedValue) << c.source;
        EXPECT_EQ(attribute->GetValue(), c.value) << c.source;
        EXPECT_EQ(WrittenForm(*attribute), c.written) << c.source;
        EXPECT_EQ(log.TextsAt(mlWarning), c.warnings) << c.source;
    }
}

TEST(QuotedText, ReadsEitherQuoteAndWritesItBack) {
    TQuiddoc doc;
    TTextReader source("  'one' \"two\"", doc);
    auto first = TkxQuotedText::Create(&doc);
    auto second = TkxQuotedText::Create(&doc);
    first->Parse(source.Reader);
    second->Parse(source.Reader);
    EXPECT_EQ(first->QuoteStyle(), qsSingle);
    EXPECT_EQ(first->GetValue(), "one");
    EXPECT_EQ(second->QuoteStyle(), qsDouble);
    EXPECT_EQ(WrittenForm(*first), "'one'");
    EXPECT_EQ(WrittenForm(*second), "\"two\"");

    auto copy = TkxQuotedText::Create(&doc);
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
        literal->Parse(source.Reader);
        EXPECT_EQ(literal->GetValue(), "");
        EXPECT_EQ(log.TextsAt(mlWarning), std::vector<std::string>{"quote char expected at pos 5"}) << mend;
    }
}
