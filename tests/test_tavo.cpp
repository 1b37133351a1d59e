// End-to-end runs of the built TAVO binary.
#include <gtest/gtest.h>

#include <string>

#include "quiddoc/Quiddoc.h"
#include "support/CommandRuns.h"
#include "support/TempFiles.h"

namespace {

using quiddoc::testing::RunShellCommand;
using quiddoc::testing::RunTavo;
using quiddoc::testing::ShellQuoted;
using quiddoc::testing::TRun;
using quiddoc::testing::TempPath;
using quiddoc::testing::WriteTempFile;

// Runs a bash command line (for PIPESTATUS); "$TAVO" names the binary.
TRun RunBash(const std::string& commandLine) {
    // The binary path is quoted and set only for this one bash process, and the whole command line
    // is quoted once more, so quotes inside it reach bash unchanged.
    return RunShellCommand("TAVO=" + ShellQuoted(QUIDDOC_TAVO_PATH) + " bash -c " + ShellQuoted(commandLine));
}

TEST(Tavo, UsageTextByteForByte) {
    // An empty argument string runs TAVO with no file name: the usage text goes to stdout with CR
    // LF line ends, status 0 and nothing on stderr.
    TRun r = RunTavo("");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out,
              "Usage: TAVO [Filename]\"\r\n"
              "E.x  :  TAVO 33.xml >>1.txt \r\n"
              "The result will in 1.txt\r\n");
    EXPECT_EQ(r.err, "");
}

TEST(Tavo, MissingFileReportsOpenFailure) {
    TRun r = RunTavo("/nonexistent/missing.xml");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    // rfind(prefix, 0) == 0 means the text starts with the prefix; what follows "at " is not
    // pinned, only the message body and the ".\r\n\r\n" ending.
    EXPECT_EQ(r.err.rfind("Exception EFileOpenError in module TAVO at ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find("Cannot open file \"/nonexistent/missing.xml\". "), std::string::npos) << r.err;
    // Guarantees the substr below, which takes the last five bytes, stays in range.
    ASSERT_GE(r.err.size(), 6u);
    EXPECT_EQ(r.err.substr(r.err.size() - 5), ".\r\n\r\n");
}

TEST(Tavo, DumpsElementsAndAttributesInOrder) {
    std::string f = WriteTempFile("basic.xml",
                              "<?xml version=\"1.0\"?>\n<!-- c -->\n<doc id=\"7\">\n  <item n=\"1\">  x  </item>\n"
                              "  <item n=\"2\"/>\n  <empty>   </empty>\n</doc>\n");
    // Only the first argument is read as a file name. In the expected output, the declaration and
    // comment give no line, element text is trimmed ("  x  " gives "x", blanks give an empty
    // value), and each attribute line uses its element's parent path, so the root's id prints
    // under "Root".
    TRun r = RunTavo("\"" + f + "\" ignored-second-argument");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out,
              "Root.doc=\r\n"
              "Root->id=[7]\r\n"
              "Root.doc.item=x\r\n"
              "Root.doc->n=[1]\r\n"
              "Root.doc.item=\r\n"
              "Root.doc->n=[2]\r\n"
              "Root.doc.empty=\r\n");
    EXPECT_EQ(r.err, "");
}

// Whitespace nodes and untrimmed text come back from a binary file as they
// were stored; TAVO prints the same lines for it as for the text.
TEST(Tavo, TextAndBinarySourcesDumpAlike) {
    const std::string text =
        "<doc>\n  <a x=\" 1 \">  v  </a>\n  <b>  <c/>  mixed  </b>\n  <e>   </e>\n</doc>\n";
    const std::string textFile = WriteTempFile("spaced.xml", text);
    const std::string binaryFile = TempPath("spaced.bxm");
    quiddoc::TQuiddoc doc;
    doc.LoadFromText(text);
    doc.SaveToBinaryFile(binaryFile);
    // Attribute values keep their inner blanks inside the brackets while element text is trimmed,
    // and b's text prints before the line for its child c.
    const std::string expected =
        "Root.doc=\r\nRoot.doc.a=v\r\nRoot.doc->x=[ 1 ]\r\nRoot.doc.b=mixed\r\nRoot.doc.b.c=\r\nRoot.doc.e=\r\n";
    // Both sources must give exactly the same lines.
    for (const std::string& file : {textFile, binaryFile}) {
        TRun r = RunTavo("\"" + file + "\"");
        EXPECT_EQ(r.status, 0) << file;
        EXPECT_EQ(r.out, expected) << file;
    }
}

// Entity and character references stay as stored, apart from the five
// predefined entities of values; CDATA comes out as written.
TEST(Tavo, ValuesResolveOnlyThePredefinedEntities) {
    const std::string file = WriteTempFile(
        "references.xml",
        "<doc t=\"a &amp; b&#10;c\" q='&quot;x&quot;'>\n"
        "  <v>one &lt;two&gt;\nthree &foo; &#65; &amp;amp;</v>\n"
        "  <c><![CDATA[raw &amp;\nline]]></c>\n"
        "  <e/><e></e><mixed>t<i>u</i>w</mixed>\n"
        "</doc>\n");
    TRun r = RunTavo("\"" + file + "\"");
    EXPECT_EQ(r.status, 0);
    // "&#10;" and "&foo;" stay as written, "&amp;amp;" is resolved once to "&amp;", CDATA is
    // printed unresolved, and "mixed" prints only its first text run "t", so "w" after the child
    // gives no line.
    EXPECT_EQ(r.out,
              "Root.doc=\r\n"
              "Root->t=[a & b&#10;c]\r\n"
              "Root->q=[\"x\"]\r\n"
              "Root.doc.v=one <two>\r\nthree &foo; &#65; &amp;\r\n"
              "Root.doc.c=raw &amp;\r\nline\r\n"
              "Root.doc.e=\r\n"
              "Root.doc.e=\r\n"
              "Root.doc.mixed=t\r\n"
              "Root.doc.mixed.i=u\r\n");
}

TEST(Tavo, LineBreakInValueComesOutAsCrLf) {
    std::string f = WriteTempFile("crlf.xml", "<a>x\ny</a>");
    TRun r = RunTavo("\"" + f + "\"");
    EXPECT_EQ(r.status, 0);
    // The LF stored inside the value is written out as CR LF.
    EXPECT_EQ(r.out, "Root.a=x\r\ny\r\n");
}

TEST(Tavo, DocumentWithoutRootPrintsNothing) {
    std::string f = WriteTempFile("noroot.xml", "<!-- only a comment -->\n");
    TRun r = RunTavo("\"" + f + "\"");
    EXPECT_EQ(r.status, 0);
    // A file with no root element still exits with status 0 and prints nothing.
    EXPECT_EQ(r.out, "");
}

TEST(Tavo, WriteFailuresAreInputOutputFailures) {
    std::string f = WriteTempFile("full.xml", "<a>x</a>");
    // Every write to /dev/full fails, which must surface as EInOutError and status 1.
    TRun full = RunTavo("\"" + f + "\" > /dev/full");
    EXPECT_EQ(full.status, 1);
    EXPECT_EQ(full.err.rfind("Exception EInOutError in module TAVO at ", 0), 0u) << full.err;

    std::string big = "<r>";
    // 200000 items make far more output than head reads, so TAVO keeps writing after the pipe's
    // reader has gone; PIPESTATUS[0] returns TAVO's own status, not head's.
    for (int i = 0; i < 200000; ++i) big += "<item>value</item>";
    big += "</r>";
    std::string g = WriteTempFile("pipe.xml", big);
    TRun pipe = RunBash("\"$TAVO\" \"" + g + "\" | head -c 10 >/dev/null; exit ${PIPESTATUS[0]}");
    EXPECT_EQ(pipe.status, 1);
    EXPECT_NE(pipe.err.find("Exception EInOutError"), std::string::npos) << pipe.err;
}

TEST(Tavo, DeepDocumentPrintsEveryLevel) {
    const int depth = 5000;
    std::string xml;
    for (int i = 0; i < depth; ++i) xml += "<e>";
    for (int i = 0; i < depth; ++i) xml += "</e>";
    std::string f = WriteTempFile("deep.xml", xml);
    // Each of the 5000 nested elements prints one line, so wc -l must count exactly depth; stoi
    // skips the leading blanks wc may print.
    TRun r = RunTavo("\"" + f + "\" | wc -l");
    EXPECT_EQ(r.status, 0);
    std::string total = r.out;
    EXPECT_EQ(std::stoi(total), depth);
}

}  // namespace
