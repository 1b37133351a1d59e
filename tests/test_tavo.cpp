// End-to-end runs of the built TAVO binary.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

struct TRun {
    int status = -1;
    std::string out;
    std::string err;
};

std::string Slurp(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Per-process names: ctest runs the cases of this file in parallel processes.
std::string TempPath(const std::string& name) {
    return testing::TempDir() + "tavo_" + std::to_string(::getpid()) + "_" + name;
}

std::string WriteFile(const std::string& name, const std::string& content) {
    std::string path = TempPath(name);
    std::ofstream(path, std::ios::binary) << content;
    return path;
}

// Runs a bash command line; "$TAVO" names the binary.
TRun RunShell(const std::string& commandLine) {
    TRun r;
    std::string outFile = TempPath("stdout"), errFile = TempPath("stderr");
    std::string full = "TAVO='" + std::string(QUIDDOC_TAVO_PATH) + "' bash -c '" + commandLine + "' >" + outFile +
                       " 2>" + errFile;
    int rc = std::system(full.c_str());
    r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    r.out = Slurp(outFile);
    r.err = Slurp(errFile);
    return r;
}

TRun RunTavo(const std::string& args) { return RunShell("\"$TAVO\" " + args); }

TEST(Tavo, UsageTextByteForByte) {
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
    EXPECT_EQ(r.err.rfind("Exception EFileOpenError in module TAVO at ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find("Cannot open file \"/nonexistent/missing.xml\". "), std::string::npos) << r.err;
    ASSERT_GE(r.err.size(), 6u);
    EXPECT_EQ(r.err.substr(r.err.size() - 5), ".\r\n\r\n");
}

TEST(Tavo, DumpsElementsAndAttributesInOrder) {
    std::string f = WriteFile("basic.xml",
                              "<?xml version=\"1.0\"?>\n<!-- c -->\n<doc id=\"7\">\n  <item n=\"1\">  x  </item>\n"
                              "  <item n=\"2\"/>\n  <empty>   </empty>\n</doc>\n");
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

TEST(Tavo, LineBreakInValueComesOutAsCrLf) {
    std::string f = WriteFile("crlf.xml", "<a>x\ny</a>");
    TRun r = RunTavo("\"" + f + "\"");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "Root.a=x\r\ny\r\n");
}

TEST(Tavo, DocumentWithoutRootPrintsNothing) {
    std::string f = WriteFile("noroot.xml", "<!-- only a comment -->\n");
    TRun r = RunTavo("\"" + f + "\"");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
}

TEST(Tavo, WriteFailuresAreInputOutputFailures) {
    std::string f = WriteFile("full.xml", "<a>x</a>");
    TRun full = RunShell("\"$TAVO\" \"" + f + "\" > /dev/full");
    EXPECT_EQ(full.status, 1);
    EXPECT_EQ(full.err.rfind("Exception EInOutError in module TAVO at ", 0), 0u) << full.err;

    std::string big = "<r>";
    for (int i = 0; i < 200000; ++i) big += "<item>value</item>";
    big += "</r>";
    std::string g = WriteFile("pipe.xml", big);
    TRun pipe = RunShell("\"$TAVO\" \"" + g + "\" | head -c 10 >/dev/null; exit ${PIPESTATUS[0]}");
    EXPECT_EQ(pipe.status, 1);
    EXPECT_NE(pipe.err.find("Exception EInOutError"), std::string::npos) << pipe.err;
}

TEST(Tavo, DeepDocumentPrintsEveryLevel) {
    const int depth = 5000;
    std::string xml;
    for (int i = 0; i < depth; ++i) xml += "<e>";
    for (int i = 0; i < depth; ++i) xml += "</e>";
    std::string f = WriteFile("deep.xml", xml);
    TRun r = RunTavo("\"" + f + "\" | wc -l");
    EXPECT_EQ(r.status, 0);
    std::string total = r.out;
    EXPECT_EQ(std::stoi(total), depth);
}

}  // namespace
