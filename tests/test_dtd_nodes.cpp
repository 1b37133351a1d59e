// The DOCTYPE with its external identifier and internal subset, and the DTD
// declarations: reading, values, messages, copying and written forms.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quiddoc/Quiddoc.h"
#include "support/CommandRuns.h"
#include "support/MarkupFixtures.h"
#include "support/NodeFixtures.h"
#include "support/TempFiles.h"

using namespace quiddoc;
using quiddoc::testing::ExpectReadBack;
using quiddoc::testing::PlainDocument;
using quiddoc::testing::TMarkupSource;
using quiddoc::testing::TReadBackCase;
using quiddoc::testing::WrittenDocument;
using quiddoc::testing::WrittenForm;

namespace {

using Texts = std::vector<std::string>;

// Gives tests the doctype's identifier, literals and subset. A node of another kind makes the
// expectation fail.
TkxDocType& AsDocType(TXmlNode* node) {
    auto* docType = dynamic_cast<TkxDocType*>(node);
    EXPECT_NE(docType, nullptr);
    return *docType;
}

// "kind name=value" for each sub-node, whitespace left out.
Texts Declarations(const TXmlNode& node) {
    Texts result;
    for (int i = 0; i < node.SubNodeCount(); ++i) {
        const TXmlNode* sub = node.SubNodeAt(i);
        // Whitespace nodes are skipped, so the same list comes out whether the document keeps
        // blanks or drops them.
        if (sub->GetKind() != TkxNodeKind::WhiteSpace)
            result.push_back(std::string(sub->KindName()) + " " + sub->GetName() + "=" + sub->GetValue());
    }
    return result;
}

// What the TAVO tool prints for a file holding text.
std::string TavoDump(const std::string& fileName, const std::string& text) {
    const std::string path = quiddoc::testing::WriteTempFile(fileName, text);
    const quiddoc::testing::TRun run = quiddoc::testing::RunTavoOn(path);
    // A non-zero exit status fails the test, whatever was printed.
    EXPECT_EQ(run.status, 0);
    return run.out;
}

}  // namespace

// Each source is read as one node, then checked for its parts and for its written form with the
// default settings.
TEST(DocType, NameAndExternalIdentifier) {
    struct Case {
        const char* source;
        const char* name;
        const char* externalId;
        const char* publicLiteral;
        TkxQuoteStyle publicQuote;
        const char* systemLiteral;
        TkxQuoteStyle systemQuote;
        const char* written;
    };
    // The written forms show the rules: keywords come out upper case even when read in lower case,
    // the blanks between parts become single spaces, a space always precedes ">", and each literal
    // keeps its own quote. An absent public literal reports qsDouble.
    const Case cases[] = {
        {"<!DOCTYPE note SYSTEM \"note.dtd\">", "note", "SYSTEM", "", qsDouble, "note.dtd", qsDouble,
         "<!DOCTYPE note SYSTEM \"note.dtd\" >"},
        {"<!DOCTYPE doc PUBLIC 'pub-id' \"doc.dtd\">", "doc", "PUBLIC", "pub-id", qsSingle, "doc.dtd", qsDouble,
         "<!DOCTYPE doc PUBLIC 'pub-id' \"doc.dtd\" >"},
        {"<!DOCTYPE doc PUBLIC \"p\"\n  'd.dtd'  >", "doc", "PUBLIC", "p", qsDouble, "d.dtd", qsSingle,
         "<!DOCTYPE doc PUBLIC \"p\" 'd.dtd' >"},
        {"<!doctype doc system 'd.dtd'>", "doc", "SYSTEM", "", qsDouble, "d.dtd", qsSingle,
         "<!DOCTYPE doc SYSTEM 'd.dtd' >"},
        {"<!DOCTYPE doc>", "doc", "", "", qsDouble, "", qsDouble, "<!DOCTYPE doc >"},
        {"<!DOCTYPE  \n doc \n>", "doc", "", "", qsDouble, "", qsDouble, "<!DOCTYPE doc >"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        TQuiddoc doc;
        TMarkupSource source(c.source, PlainDocument(doc));
        TkxDocType& docType = AsDocType(source.ReadNode());
        // When the DOCTYPE closes with ">", the parse result is the doctype node itself. Compare
        // nullptr after a subset ending at "]".
        EXPECT_EQ(source.ParseResult(), &docType);
        EXPECT_EQ(docType.GetKind(), TkxNodeKind::DocType);
        EXPECT_EQ(docType.GetName(), c.name);
        EXPECT_EQ(docType.ExternalId()->GetValue(), c.externalId);
        EXPECT_EQ(docType.PublicLiteral()->GetValue(), c.publicLiteral);
        EXPECT_EQ(docType.PublicLiteral()->QuoteStyle(), c.publicQuote);
        EXPECT_EQ(docType.SystemLiteral()->GetValue(), c.systemLiteral);
        EXPECT_EQ(docType.SystemLiteral()->QuoteStyle(), c.systemQuote);
        EXPECT_EQ(docType.SubNodeCount(), 0);
        // A doctype carries no value; its parts live in its identifier and literal nodes.
        EXPECT_EQ(docType.GetValue(), "");
        EXPECT_EQ(WrittenForm(docType), c.written);
        // The stream part prints the first message only when the list is not empty.
        EXPECT_TRUE(source.Log().Messages().empty()) << source.Log().Messages().front().Text;
    }
}

// The name is still read, and each message gives the offset where reading stopped.
TEST(DocType, UnknownWordOrMissingEndIsWarnedAbout) {
    struct Case {
        const char* source;
        const char* message;
        const char* rest;
    };
    // The position equals the start of the unread rest in every case: 14, where "FOO" begins; 26,
    // where only ">" remains after x was taken; and 24, the full length of the third source.
    const Case cases[] = {
        // An unknown word ends the DOCTYPE at once; the rest is left to the caller.
        {"<!DOCTYPE doc FOO \"x\">", "illegal tag (\"F\") at pos 14", "FOO \"x\">"},
        {"<!DOCTYPE doc SYSTEM \"d\" x>", "illegal tag (\"x\") at pos 26", ">"},
        {"<!DOCTYPE doc SYSTEM \"d\"", "illegal tag (\"\") at pos 24", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        TQuiddoc doc;
        TMarkupSource source(c.source, doc);
        TkxDocType& docType = AsDocType(source.ReadNode());
        EXPECT_EQ(docType.GetName(), "doc");
        EXPECT_EQ(source.TextsAt(mlWarning), Texts{c.message});
        EXPECT_EQ(source.Rest(), c.rest);
    }
}

TEST(DocType, SubsetHoldsTheDeclarationsInSourceOrder) {
    const std::string text =
        "<!DOCTYPE img SYSTEM \"img.dtd\" [\n"
        "  <!ELEMENT img EMPTY>\n"
        "  <!ATTLIST img src CDATA #REQUIRED\n"
        "                alt CDATA \"a > b\">\n"
        "  <!entity copy \"(c)\">\n"
        "  <!NOTATION gif SYSTEM \"image/gif\">\n"
        "  <!-- note -->\n"
        "  <?pi x?>\n"
        "]>";
    // Both whitespace modes must give the same declarations; only the count of sub-nodes differs.
    for (TkxWhitespaceMode mode : {wmPlain, wmAsRead}) {
        TQuiddoc doc;
        TMarkupSource source(text, PlainDocument(doc, mode));
        TkxDocType& docType = AsDocType(source.ReadNode());
        // Ending the subset at "]" leaves no parse result, unlike a doctype closed with ">".
        EXPECT_EQ(source.ParseResult(), nullptr);  // the subset loop ended at "]"
        // The lower-case "entity" keyword is still read as DtdEntity. The attribute-list value
        // stops just before the ">" inside "a > b". A comment is named "Comment" and an
        // instruction "PI".
        EXPECT_EQ(Declarations(docType), (Texts{
                                             "DtdElement img=EMPTY",
                                             "DtdAttList img=src CDATA #REQUIRED\n                alt CDATA \"a ",
                                             "DtdEntity copy=\"(c)\"",
                                             "DtdNotation gif=SYSTEM \"image/gif\"",
                                             "Comment Comment= note ",
                                             "Instruction PI=pi x",
                                         }));
        // The identifier and literals are not counted as head nodes, so the doctype has none.
        EXPECT_EQ(docType.HeadNodeCount(), 0);
        EXPECT_EQ(docType.SystemLiteral()->GetValue(), "img.dtd");
        // In wmAsRead the blank after "[" is sub-node 0, so the first declaration moves to index
        // 1.
        EXPECT_EQ(docType.SubNodeAt(mode == wmAsRead ? 1 : 0)->ParentNode(), &docType);
        // The ">" inside the quoted default ends the attribute-list declaration;
        // the rest of it is skipped word by word.
        EXPECT_EQ(source.TextsAt(mlWarning),
                  (Texts{"illegal tag (\"b\") at pos 124", "illegal tag (\">\") at pos 126"}));
        if (mode == wmAsRead) {
            // wmAsRead keeps the blank runs between declarations as whitespace nodes, so the count
            // is 13 against 6 in wmPlain.
            EXPECT_EQ(docType.SubNodeCount(), 13);
        } else {
            EXPECT_EQ(docType.SubNodeCount(), 6);
        }
    }
}

TEST(DocType, SubsetProblemsEndTheSubsetWithMessages) {
    struct Case {
        const char* source;
        Texts warnings;
        Texts failures;
        Texts declarations;
        const char* rest;
    };
    // Every case keeps the doctype name. The messages and declarations show where each kind of
    // problem ends the subset and how much of it stays.
    const Case cases[] = {
        // A parameter-entity reference is skipped with one warning.
        {"<!DOCTYPE doc [ %ents; ]>", {"illegal tag (\"%\") at pos 17"}, {}, {}, ""},
        {"<!DOCTYPE doc [%a;%b;\n<!ELEMENT doc ANY>]>",
         {"illegal tag (\"%\") at pos 16"},
         {},
         {"DtdElement doc=ANY"},
         ""},
        // The source ends inside the subset: what was read stays.
        {"<!DOCTYPE doc [<!ELEMENT a ANY>\n",
         {"illegal tag (\"\") at pos 32"},
         {"stream terminated prematurely at pos 32"},
         {"DtdElement a=ANY"},
         ""},
        {"<!DOCTYPE doc [<!ELEMENT a (b)",
         {"stream terminated prematurely at pos 30", "illegal tag (\"\") at pos 30"},
         {"stream terminated prematurely at pos 30"},
         {"DtdElement a="},
         ""},
        // Markup of another kind ends the subset; what follows is left to the caller.
        {"<!DOCTYPE doc [<!-- c --><a/>]>",
         {"illegal tag (\"Element\") at pos 26", "illegal tag (\"a\") at pos 27"},
         {},
         {"Comment Comment= c "},
         "/>]>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        TQuiddoc doc;
        TMarkupSource source(c.source, PlainDocument(doc));
        TkxDocType& docType = AsDocType(source.ReadNode());
        // Whatever ended the subset, no parse result is left.
        EXPECT_EQ(source.ParseResult(), nullptr);
        EXPECT_EQ(docType.GetName(), "doc");
        EXPECT_EQ(source.TextsAt(mlWarning), c.warnings);
        EXPECT_EQ(source.TextsAt(mlFailure), c.failures);
        EXPECT_EQ(Declarations(docType), c.declarations);
        EXPECT_EQ(source.Rest(), c.rest);
    }
}

// In each case the node is read back with its kind, name and value. Where a written form is given,
// it differs from the source: in the second case the lower-case keyword, tab and newline become
// "<!ELEMENT p " while the value's trailing blanks are kept; a valueless entity writes as
// "<!ENTITY e >".
TEST(DtdDeclarations, NamesValuesAndWrittenForms) {
    const TReadBackCase cases[] = {
        {"<!ELEMENT doc (#PCDATA)>", TkxNodeKind::DtdElement, "doc", "(#PCDATA)", nullptr},
        {"<!element\tp\n(a|b)*  >", TkxNodeKind::DtdElement, "p", "(a|b)*  ", "<!ELEMENT p (a|b)*  >"},
        {"<!ATTLIST img src CDATA #REQUIRED>", TkxNodeKind::DtdAttList, "img", "src CDATA #REQUIRED", nullptr},
        {"<!NOTATION gif SYSTEM \"image/gif\">", TkxNodeKind::DtdNotation, "gif", "SYSTEM \"image/gif\"", nullptr},
        {"<!ENTITY copy \"(c)\">", TkxNodeKind::DtdEntity, "copy", "\"(c)\"", nullptr},
        {"<!ENTITY e 'a'\"b &amp;\">", TkxNodeKind::DtdEntity, "e", "'a'\"b &amp;\"", nullptr},
        {"<!ENTITY e>", TkxNodeKind::DtdEntity, "e", "", "<!ENTITY e >"},
    };
    // Beyond the standard read-back checks, the inner markup must equal the value.
    for (const TReadBackCase& c : cases)
        ExpectReadBack(c, [&](TXmlNode& node) { EXPECT_EQ(node.GetInnerMarkup(), c.value); });
}

TEST(DtdDeclarations, EntityLiteralsAndTheirMessages) {
    struct Case {
        const char* source;
        bool mendEndTags;
        Texts literals;
        Texts warnings;
        Texts hints;
        Texts failures;
    };
    // "<!ENTITY logo " is 14 characters, so S sits at offset 14. Each of the six letters of SYSTEM
    // gives a warning at the offset just past it: 15 through 20.
    const Texts quoteExpected = {
        "quote char expected at pos 15", "quote char expected at pos 16", "quote char expected at pos 17",
        "quote char expected at pos 18", "quote char expected at pos 19", "quote char expected at pos 20",
    };
    // Without MendEndTags, the six letters give six empty literals plus "logo.gif", seven in all.
    // With it the word is one literal and only the first warning remains. A literal left unclosed
    // keeps its text "a", and the failure points at the source length, 13.
    const Case cases[] = {
        // Unquoted keywords: every byte an empty literal, or with MendEndTags
        // one literal per word.
        {"<!ENTITY logo SYSTEM \"logo.gif\">", false, {"", "", "", "", "", "", "logo.gif"}, quoteExpected, {}, {}},
        {"<!ENTITY logo SYSTEM \"logo.gif\">", true, {"SYSTEM", "logo.gif"}, {quoteExpected[0]}, {}, {}},
        // Blanks other than one space between literals only give a hint.
        {"<!ENTITY e \"a\"  \"b\">", false, {"a", "b"}, {}, {"non-default chardata at line 0 (pos 17)"}, {}},
        {"<!ENTITY e \"a\"\n\"b\" >", false, {"a", "b"}, {}, {"non-default chardata at line 1 (pos 16)"}, {}},
        // Another end, or none, is a failure; the end of the source begins no literal.
        {"<!ENTITY e \"a\"/>", false, {"a"}, {}, {}, {"illegal end tag (\"/\") at line 0 (streampos 15)"}},
        {"<!ENTITY e \"a\"", false, {"a"}, {}, {}, {"illegal end tag (\"\") at line 0 (streampos 14)"}},
        {"<!ENTITY e \"a", false, {"a"}, {}, {}, {"illegal end tag (\"\") at line 0 (streampos 13)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        TQuiddoc doc;
        // MendEndTags changes how an unquoted keyword inside an entity is taken, as the first two
        // cases show.
        doc.SetMendEndTags(c.mendEndTags);
        TMarkupSource source(c.source, doc);
        TXmlNode* entity = source.ReadNode();
        Texts literals;
        for (int i = 0; i < entity->SubNodeCount(); ++i) {
            // Every sub-node of an entity is a quoted literal; the list of their values is
            // compared as a whole.
            EXPECT_EQ(entity->SubNodeAt(i)->GetKind(), TkxNodeKind::QuotedText);
            literals.push_back(entity->SubNodeAt(i)->GetValue());
        }
        EXPECT_EQ(literals, c.literals);
        EXPECT_EQ(source.TextsAt(mlWarning), c.warnings);
        EXPECT_EQ(source.TextsAt(mlHint), c.hints);
        EXPECT_EQ(source.TextsAt(mlFailure), c.failures);
    }
}

// The copy is made across documents, and both documents keep blanks so the written forms can be
// compared.
TEST(DocType, CopyTakesNameIdentifierLiteralsAndSubset) {
    TQuiddoc source;
    PlainDocument(source, wmAsRead);
    TMarkupSource text("<!DOCTYPE doc PUBLIC 'p' \"d.dtd\" [\n<!ENTITY e 'x'>\n<!ELEMENT doc ANY>\n]>", source);
    TkxDocType& original = AsDocType(text.ReadNode());

    TQuiddoc other;
    PlainDocument(other, wmAsRead);
    auto copy = TkxDocType::Create(&other);
    // Copying brings over the name, external identifier, literals with their quote styles, and the
    // whole subset.
    copy->CopyFrom(&original);
    EXPECT_EQ(copy->GetName(), "doc");
    EXPECT_EQ(copy->ExternalId()->GetValue(), "PUBLIC");
    EXPECT_EQ(copy->PublicLiteral()->QuoteStyle(), qsSingle);
    EXPECT_EQ(copy->SubNodeCount(), original.SubNodeCount());
    // Sub-node 1 is the first declaration, after the blank at 0. It must now belong to the copy,
    // not to the original.
    EXPECT_EQ(copy->SubNodeAt(1)->ParentNode(), copy.get());
    EXPECT_EQ(WrittenForm(*copy), WrittenForm(original));

    // A copy into the original's place keeps nothing of what was there.
    TMarkupSource otherText("<!DOCTYPE x SYSTEM 's'>", other);
    TkxDocType& replaced = AsDocType(otherText.ReadNode());
    // The existing "x SYSTEM 's'" doctype is fully replaced: its written form matches the
    // original's, so none of its old parts survive.
    replaced.CopyFrom(copy.get());
    EXPECT_EQ(WrittenForm(replaced), WrittenForm(original));

    // A doctype accepts a copy only from another doctype and cannot be given a value; both
    // attempts throw EQuiddocError.
    EXPECT_THROW(copy->CopyFrom(other.RootElement()), EQuiddocError);
    EXPECT_THROW(copy->SetValue("v"), EQuiddocError);
}

TEST(DocType, IndentedWrittenForm) {
    TQuiddoc doc;
    TMarkupSource source("<!DOCTYPE doc [<!ELEMENT doc ANY><!-- c --><?pi x?>]>", PlainDocument(doc));
    TXmlNode* docType = source.ReadNode();
    doc.SetWhitespaceMode(wmIndented);
    doc.SetIndentText("  ");
    // The expected text fixes the exact layout wmIndented gives the subset with "  " as the
    // indent, including where that indent falls before the instruction.
    EXPECT_EQ(WrittenForm(*docType), "<!DOCTYPE doc [\n<!ELEMENT doc ANY>\n<!-- c -->  <?pi x?>\n]>\n");
}

// A document with a DOCTYPE loads the same element tree as without one, and
// saves back as it was read.
TEST(DocTypeDocuments, LoadAndSaveBack) {
    // The same body follows each prolog, so the element trees can be compared with a load of the
    // body alone.
    const std::string body = "<html lang=\"en\">\n  <body><p class=\"x\">a &amp; b</p><br/></body>\n</html>";
    struct Case {
        const char* prolog;
        bool savesBack;  // unquoted entity keywords are not kept as written
    };
    // The last prolog holds an unquoted SYSTEM keyword and parameter-entity markup, so it still
    // loads but is not compared on save.
    const Case cases[] = {
        {"<!DOCTYPE html >\n", true},
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE note SYSTEM \"note.dtd\" >\n", true},
        {"<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
         "'http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd' [\n"
         "  <!ELEMENT html (head, body)>\n"
         "  <!ATTLIST html lang CDATA #IMPLIED>\n"
         "  <!ENTITY copy \"&#169;\">\n"
         "  <!NOTATION png SYSTEM \"image/png\">\n"
         "  <!-- comment -->\n"
         "  <?pi data?>\n"
         "]>\n",
         true},
        {"<!DOCTYPE book [\n"
         "  <!ENTITY chap1 SYSTEM \"chap1.xml\">\n"
         "  <!ENTITY % local \"INCLUDE\">\n"
         "  %local;\n"
         "]>\n",
         false},
    };
    // Two reference loads without any DOCTYPE: one in wmAsRead, and one switched to wmIndented
    // after loading to match the switch made inside the loop.
    TQuiddoc plain;
    PlainDocument(plain, wmAsRead);
    plain.LoadFromText(body);
    TQuiddoc plainIndented;
    PlainDocument(plainIndented, wmAsRead);
    plainIndented.LoadFromText(body);
    plainIndented.SetWhitespaceMode(wmIndented);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.prolog);
        TQuiddoc doc;
        PlainDocument(doc, wmAsRead);
        doc.LoadFromText(c.prolog + body);
        ASSERT_NE(doc.RootElement(), nullptr);
        ASSERT_NE(doc.TopLevelNodes().FirstOfKind(TkxNodeKind::DocType), nullptr);
        // A prolog with a DOCTYPE leaves the root element exactly as the plain load wrote it.
        EXPECT_EQ(WrittenForm(*doc.RootElement()), WrittenForm(*plain.RootElement()));
        if (c.savesBack) {
            // A full save must reproduce the prolog and body byte for byte.
            EXPECT_EQ(doc.SaveToUtf8Text(), c.prolog + body);
        }
        // The tool's switch to wmIndented leaves the same tree too.
        doc.SetWhitespaceMode(wmIndented);
        EXPECT_EQ(WrittenForm(*doc.RootElement()), WrittenForm(*plainIndented.RootElement()));
    }
}

// The DOCTYPE here carries an external identifier, an entity and a parameter-entity reference in
// its subset.
TEST(DocTypeDocuments, ToolDumpsThemLikeAnyOther) {
    const std::string body = "<html a=\"1\"><body><p>x</p></body></html>\n";
    const std::string withDocType =
        "<?xml version=\"1.0\"?>\n"
        "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" \"xhtml1-strict.dtd\" [\n"
        "  <!ENTITY chap1 SYSTEM \"c.xml\">\n"
        "  %pe;\n"
        "]>\n" +
        body;
    const std::string dump = TavoDump("dtd_with.xml", withDocType);
    // The dump must hold a line for the paragraph's path and text.
    EXPECT_NE(dump.find("Root.html.body.p=x"), std::string::npos) << dump;
    // Dropping the DOCTYPE leaves the tool's whole output unchanged.
    EXPECT_EQ(dump, TavoDump("dtd_without.xml", "<?xml version=\"1.0\"?>\n" + body));
}
