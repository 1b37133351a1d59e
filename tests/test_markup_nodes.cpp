// Declarations, style-sheet instructions, comments, CDATA sections and
// processing instructions: reading, values and written forms.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quiddoc/Quiddoc.h"
#include "support/MarkupFixtures.h"
#include "support/NodeFixtures.h"

using namespace quiddoc;
using quiddoc::testing::ExpectReadBack;
using quiddoc::testing::PlainDocument;
using quiddoc::testing::TMarkupSource;
using quiddoc::testing::TReadBackCase;
using quiddoc::testing::WrittenForm;

namespace {

using Texts = std::vector<std::string>;

}  // namespace

// Markup that reads without a message and is written back as read.
TEST(MarkupNodes, ReadAndWrittenBack) {
    // Each case lists the source, the expected kind, name and value, and a written form. Comments
    // resolve entity references in their value (" x &amp; y " reads as " x & y "), while CDATA
    // keeps them verbatim. Where a written form is given, it differs from the source: the
    // declaration name is written in lower case and gains a line break, a lower-case cdata keyword
    // is written in capitals, and an instruction writes its value with the entity resolved.
    const TReadBackCase cases[] = {
        {"<?xml version=\"1.0\"?>", TkxNodeKind::Declaration, "xml", "", "<?xml version=\"1.0\"?>\n"},
        {"<?XML version='1.0'?>", TkxNodeKind::Declaration, "xml", "", "<?xml version='1.0'?>\n"},
        {"<?xml-stylesheet type=\"text/xsl\" href=\"s.xsl\"?>", TkxNodeKind::Stylesheet, "xml-stylesheet", "",
         nullptr},
        {"<!-- a < b -->", TkxNodeKind::Comment, "Comment", " a < b ", nullptr},
        {"<!---->", TkxNodeKind::Comment, "Comment", "", nullptr},
        {"<!-- x &amp; y -->", TkxNodeKind::Comment, "Comment", " x & y ", nullptr},
        {"<![CDATA[x &amp; <y>]]>", TkxNodeKind::CData, "CData", "x &amp; <y>", nullptr},
        {"<![cdata[]]]>", TkxNodeKind::CData, "CData", "]", "<![CDATA[]]]>"},
        {"<?php echo 1?>", TkxNodeKind::Instruction, "PI", "php echo 1", nullptr},
        {"<?pi a &amp; b?>", TkxNodeKind::Instruction, "PI", "pi a & b", "<?pi a & b?>"},
    };
    for (const TReadBackCase& c : cases) ExpectReadBack(c);
}

TEST(MarkupNodes, DeclarationHoldsItsAttributesAndConsumesOneLineBreak) {
    TQuiddoc doc;
    TMarkupSource source("<?xml version=\"1.0\"  encoding=\"ISO-8859-1\"?>\n\n<a/>", PlainDocument(doc, wmAsRead));
    TXmlNode* node = source.ReadNode();
    EXPECT_EQ(node->AttrCount(), 2);
    EXPECT_EQ(node->AttrValueAt(0), "1.0");
    EXPECT_EQ(DeclaredEncoding(node), "ISO-8859-1");
    // The two blanks are kept as a head node and written back in place.
    EXPECT_EQ(node->HeadNodeCount(), 3);
    EXPECT_EQ(WrittenForm(*node), "<?xml version=\"1.0\"  encoding=\"ISO-8859-1\"?>\n");
    // Only one of the two line breaks after "?>" belongs to the declaration and shows up in its
    // written form; the second is left for the next node.
    EXPECT_EQ(source.Rest(), "\n<a/>");
}

TEST(MarkupNodes, DeclarationWithAnotherEndIsWarnedAbout) {
    struct Case {
        const char* source;
        const char* message;
        const char* rest;
    };
    // The reported position is one past the offending character, because that character is
    // consumed. In the first case the text before it fills indexes 0 to 18, ">" sits at 19 and is
    // reported as streampos 20, leaving "x". At the end of input nothing is consumed, so the empty
    // character is reported at 19. A line break before the end raises the line to 1.
    const Case cases[] = {
        {"<?xml version=\"1.0\">x", "illegal end tag (\">\") at line 0 (streampos 20)", "x"},
        {"<?xml version=\"1.0\"?x>", "illegal end tag (\"x\") at line 0 (streampos 21)", ">"},
        {"<?xml\nversion=\"1.0\"/>", "illegal end tag (\"/\") at line 1 (streampos 20)", ">"},
        {"<?xml version=\"1.0\"", "illegal end tag (\"\") at line 0 (streampos 19)", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        TQuiddoc doc;
        TMarkupSource source(c.source, doc);
        TXmlNode* node = source.ReadNode();
        // The pseudo-attributes read before the bad end are still kept on the node.
        EXPECT_EQ(node->AttrValueNamed("version"), "1.0");
        EXPECT_EQ(source.TextsAt(mlWarning), Texts{c.message});
        EXPECT_EQ(source.Rest(), c.rest);
    }
}

TEST(MarkupNodes, UnterminatedTextMarkupUsesUpTheSourceAndStaysEmpty) {
    for (const char* text : {"<!-- open", "<![CDATA[ open", "<?pi open ?"}) {
        SCOPED_TRACE(text);
        TQuiddoc doc;
        TMarkupSource source(text, doc);
        TXmlNode* node = source.ReadNode();
        EXPECT_EQ(node->GetValue(), "");
        EXPECT_TRUE(source.Reader().AtEnd());
        // The reader runs to the end, so the reported position equals the length of the source: 9
        // for "<!-- open", 14 for the CDATA case. A lone "?" without ">" does not end an
        // instruction.
        const std::string expected =
            "stream terminated prematurely at pos " + std::to_string(std::string_view(text).size());
        EXPECT_EQ(source.TextsAt(mlWarning), Texts{expected});
    }
}

TEST(MarkupNodes, ValuesSetThroughTheInterface) {
    TQuiddoc doc;
    PlainDocument(doc);
    auto comment = TkxComment::Create(&doc);
    comment->SetValue("a < b");
    // A comment stores its value escaped, as its text id shows. GetValue gives the unescaped form,
    // and the written form uses the stored one.
    EXPECT_EQ(comment->TextForId(comment->ValueId()), "a &lt; b");
    EXPECT_EQ(comment->GetValue(), "a < b");
    EXPECT_EQ(WrittenForm(*comment), "<!--a &lt; b-->");

    auto cdata = TkxCData::Create(&doc);
    // A CDATA section stores its value exactly as given, entity text included.
    cdata->SetValue("a < b &amp;\nc");
    EXPECT_EQ(cdata->GetValue(), "a < b &amp;\nc");
    doc.SetLineBreakStyle(lbCRLF);
    EXPECT_EQ(cdata->GetValue(), "a < b &amp;\nc");  // no line-end expansion in the value
    // The line-break style applies only when writing, turning the "\n" into "\r\n".
    EXPECT_EQ(WrittenForm(*cdata), "<![CDATA[a < b &amp;\r\nc]]>");

    auto instruction = TkxInstruction::Create(&doc);
    instruction->SetValue("t a<b");
    // Unlike a comment, an instruction writes "<" as given.
    EXPECT_EQ(WrittenForm(*instruction), "<?t a<b?>");

    auto declaration = TkxDeclaration::Create(&doc);
    // A declaration refuses both a name and a value, and its value stays empty after the refused
    // calls.
    EXPECT_THROW(declaration->SetName("x"), EQuiddocError);
    EXPECT_THROW(declaration->SetValue("x"), EQuiddocError);
    EXPECT_EQ(declaration->GetValue(), "");
}

TEST(MarkupNodes, ConditionalSectionIsAComment) {
    TQuiddoc doc;
    PlainDocument(doc);
    // The class registered for the ConditionalSection kind makes a TkxConditionalSection, yet that
    // node reports its kind and name as a comment and is written as one.
    std::unique_ptr<TXmlNode> node = NodeClassOfKind(TkxNodeKind::ConditionalSection)->Create(&doc);
    ASSERT_NE(dynamic_cast<TkxConditionalSection*>(node.get()), nullptr);
    node->SetValue("c");
    EXPECT_EQ(node->GetKind(), TkxNodeKind::Comment);
    EXPECT_EQ(node->GetName(), "Comment");
    EXPECT_EQ(WrittenForm(*node), "<!--c-->");
}

TEST(MarkupNodes, NewDeclarationIsWrittenWithALineBreakInEveryMode) {
    struct Case {
        TkxWhitespaceMode mode;
        TkxLineBreakStyle lineBreak;
        const char* end;
    };
    const Case cases[] = {{wmAsRead, lbCRLF, "\r\n"}, {wmPlain, lbLF, "\n"}, {wmIndented, lbCR, "\r"}};
    // Each whitespace mode, as-read included, ends the new declaration with the chosen line-break
    // style, and the encoding written is utf-8.
    for (const Case& c : cases) {
        TQuiddoc doc(nullptr, true, false, true, "r");
        doc.SetWhitespaceMode(c.mode);
        doc.SetLineBreakStyle(c.lineBreak);
        EXPECT_EQ(WrittenForm(*doc.Declaration()), std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?>") + c.end);
    }
}

// A declaration writes every sub-node, so a pseudo-attribute it lacks is
// appended after all of them, outside the head nodes, in the order set.
TEST(MarkupNodes, DeclarationAppendsMissingPseudoAttributes) {
    TQuiddoc doc(nullptr, true, false, true, "r");
    doc.SetLineBreakStyle(lbLF);
    auto* declaration = static_cast<TkxDeclaration*>(doc.Declaration());
    // A declaration made with the document has version and encoding as attributes but no head
    // nodes, so anything set later is appended after them.
    EXPECT_EQ(declaration->HeadNodeCount(), 0);
    EXPECT_EQ(declaration->AttrNameAt(0), "version");
    EXPECT_EQ(declaration->AttrNameAt(1), "encoding");
    declaration->SetDeclaredEncoding("ISO-8859-1");
    declaration->SetAttrValueNamed("standalone", "yes");
    EXPECT_EQ(declaration->HeadNodeCount(), 0);
    EXPECT_EQ(WrittenForm(*declaration), "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"yes\"?>\n");

    TQuiddoc read;
    TMarkupSource source("<?xml version=\"1.1\"?>", PlainDocument(read, wmAsRead));
    auto* readDeclaration = static_cast<TkxDeclaration*>(source.ReadNode());
    readDeclaration->SetDeclaredEncoding("utf-8");
    // The read declaration has one head node from its source; the added encoding is appended after
    // it and leaves the count at 1.
    EXPECT_EQ(readDeclaration->HeadNodeCount(), 1);
    EXPECT_EQ(WrittenForm(*readDeclaration), "<?xml version=\"1.1\" encoding=\"utf-8\"?>\n");
}

// Instructions and style sheets get indentation and a line break only when
// indented; comments and CDATA sections never.
TEST(MarkupNodes, IndentedWrittenForms) {
    TQuiddoc doc;
    doc.SetWhitespaceMode(wmIndented);
    doc.SetLineBreakStyle(lbLF);
    doc.SetIndentText("  ");
    TXmlNode* root = doc.RootElement();
    ASSERT_NE(root, nullptr);

    // All four nodes hang one level under the root, so an indented form gets one "  " before it
    // and a "\n" after it.
    auto* instruction = TkxInstruction::CreateUnder(&doc, root);
    instruction->SetValue("pi x");
    auto* comment = TkxComment::CreateUnder(&doc, root);
    comment->SetValue("c");
    auto* cdata = TkxCData::CreateUnder(&doc, root);
    cdata->SetValue("d");
    auto* styleSheet = TkxStyleSheet::CreateUnder(&doc, root);
    styleSheet->AddNewAttr("href", "s.xsl");

    EXPECT_EQ(WrittenForm(*instruction), "  <?pi x?>\n");
    EXPECT_EQ(WrittenForm(*comment), "<!--c-->");
    EXPECT_EQ(WrittenForm(*cdata), "<![CDATA[d]]>");
    EXPECT_EQ(WrittenForm(*styleSheet), "  <?xml-stylesheet href=\"s.xsl\"?>\n");
}
