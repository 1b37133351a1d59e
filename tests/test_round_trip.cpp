// The round trip: a document read in wmAsRead and saved with lbLF and csUnset
// gives back its source byte for byte when the source is in the writer's form.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quiddoc/Quiddoc.h"
#include "support/DocumentGenerator.h"
#include "support/MessageLog.h"

namespace quiddoc {
namespace {

using testing::GenerateXmlDocument;
using testing::TDocumentShape;

constexpr uint64_t kSeeds = 1000;

// A document set up for the round trip, recording messages of warning level
// and above (a generated source must read cleanly). A source without
// declaration is announced as of unknown encoding and read as UTF-8.
struct TRoundTripDocument {
    TRoundTripDocument() {
        Doc.SetLineBreakStyle(lbLF);
        Doc.SetClosingStyle(csUnset);
    }
    TQuiddoc Doc;
    testing::TMessageLog Log{Doc};
};

TEST(RoundTrip, GeneratedDocumentsComeBackByteForByte) {
    for (uint64_t seed = 1; seed <= kSeeds; ++seed) {
        const std::string source = GenerateXmlDocument(seed);
        TRoundTripDocument reader;
        reader.Doc.LoadFromText(source);

        ASSERT_EQ(reader.Doc.SaveToText(), source) << "seed " << seed;
        ASSERT_TRUE(reader.Log.Problems().empty()) << "seed " << seed << ": " << reader.Log.Problems().front();
    }
}

TEST(RoundTrip, GeneratorIsDeterministicAndVaried) {
    EXPECT_EQ(GenerateXmlDocument(7), GenerateXmlDocument(7));
    EXPECT_NE(GenerateXmlDocument(7), GenerateXmlDocument(8));

    // Across the seeds every construct of the guarantee turns up.
    std::string all;
    for (uint64_t seed = 1; seed <= kSeeds; ++seed) all += GenerateXmlDocument(seed);
    for (const char* construct : {"<?xml ", "<?xml-stylesheet", "<!DOCTYPE", "<!ELEMENT", "<!ATTLIST", "<!ENTITY",
                                  "<!NOTATION", "<!--", "<![CDATA[", "<?pi-", "/>", "></", "&amp;", "&#x4E00;",
                                  "'", "\t", "\U0001F600"})
        EXPECT_NE(all.find(construct), std::string::npos) << construct;

    TDocumentShape plain;
    plain.WithProlog = false;
    plain.WithDocType = false;
    plain.WithNonAscii = false;
    for (uint64_t seed = 1; seed <= 50; ++seed) {
        const std::string text = GenerateXmlDocument(seed, plain);
        EXPECT_EQ(text.find("<!DOCTYPE"), std::string::npos);
        EXPECT_EQ(text.find("<?xml"), std::string::npos);
        for (unsigned char byte : text) ASSERT_LT(byte, 0x80) << "seed " << seed;
    }
}

// Through UTF-16 in either byte order and back: the bytes of the UTF-16 save
// load again, characters above U+FFFF included, and save as the same text.
TEST(RoundTrip, ThroughUtf16AndBackKeepsEveryCharacter) {
    const std::string supplementary = "<r a=\"\U0001F600\">\U0001D11E\u00e9\U0010FFFD<!--\U0001F600--></r>";
    for (TkxTextEncoding encoding : {teUtf16LE, teUtf16BE}) {
        for (uint64_t seed = 0; seed <= 60; ++seed) {
            const std::string source = seed == 0 ? supplementary : GenerateXmlDocument(seed);
            TRoundTripDocument first;
            first.Doc.LoadFromText(source);
            first.Doc.SetStreamEncoding(encoding);
            const std::string utf16 = first.Doc.SaveToText();

            TRoundTripDocument second;
            second.Doc.LoadFromText(utf16);

            EXPECT_EQ(second.Doc.StreamEncoding(), encoding) << "seed " << seed;
            ASSERT_EQ(second.Doc.SaveToUtf8Text(), source) << EncodingName(encoding) << " seed " << seed;
            ASSERT_EQ(second.Doc.SaveToText(), utf16) << EncodingName(encoding) << " seed " << seed;
        }
    }
}

// What a save may write differently from its source, each on a minimal
// source: line-end style, blanks inside tags, DOCTYPE spacing, the line break
// after the declaration, the closing style.
TEST(RoundTrip, DocumentedDifferencesOfASave) {
    struct Case {
        const char* source;
        const char* saved;
    };
    const Case cases[] = {
        {"<a>x\r\ny\rz</a>", "<a>x\ny\nz</a>"},
        {"<a  x=\"1\" y = '2' />", "<a  x=\"1\" y='2'/>"},
        {"<a x=\"1\" ></a>", "<a x=\"1\"></a>"},
        {"<!doctype  r   system  \"r.dtd\"><r/>", "<!DOCTYPE r SYSTEM \"r.dtd\" ><r/>"},
        {"<!DOCTYPE r [ <!ELEMENT r  ANY> ]><r/>", "<!DOCTYPE r [<!ELEMENT r ANY>]><r/>"},
        {"<?xml version=\"1.0\"?><r/>", "<?xml version=\"1.0\"?>\n<r/>"},
        {"<?xml version=\"1.0\"?>\n<?xml-stylesheet href=\"s\"?>\n<r/>",
         "<?xml version=\"1.0\"?>\n<?xml-stylesheet href=\"s\"?><r/>"},
        {"<r>a &amp; b</r> x &amp; y", "<r>a &amp; b</r> x &amp;amp; y"},
        {"<r><?pi a &lt; b?></r>", "<r><?pi a < b?></r>"},
    };
    for (const Case& c : cases) {
        TRoundTripDocument reader;
        reader.Doc.LoadFromText(c.source);
        EXPECT_EQ(reader.Doc.SaveToText(), c.saved) << c.source;
    }

    // The closing style: csUnset keeps each element's own; the default closes
    // every empty element with "/>".
    TQuiddoc doc;
    doc.LoadFromText("<r><a></a><b/></r>");
    EXPECT_EQ(doc.SaveToText(), "<r><a/><b/></r>");
    doc.SetClosingStyle(csUnset);
    EXPECT_EQ(doc.SaveToText(), "<r><a></a><b/></r>");
}

}  // namespace
}  // namespace quiddoc
