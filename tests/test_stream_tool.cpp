// quiddoc stats and quiddoc dump read their input as a stream: the counts of
// stats against a walk over the loaded tree for every test document, and the
// dump of a pipe (text and binary XML) against the dump of the file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "quiddoc/Quiddoc.h"
#include "support/CommandRuns.h"
#include "support/TempFiles.h"

namespace {

using namespace quiddoc;
using quiddoc::testing::RunShellCommand;
using quiddoc::testing::ShellQuoted;
using quiddoc::testing::TRun;

std::string Tool() { return ShellQuoted(QUIDDOC_TOOL_PATH); }

// The lines of quiddoc stats after its load time, as the loaded tree gives
// them.
std::string ExpectedCounts(const std::string& path) {
    TQuiddoc doc;
    doc.LoadFromFile(path);
    std::vector<int64_t> byKind(kNodeKindCount, 0);
    int64_t nodes = 0, deepest = 0;
    std::vector<std::pair<const TXmlNode*, int64_t>> pending;
    for (const TXmlNode* node : doc.TopLevelNodes()) pending.emplace_back(node, 0);
    while (!pending.empty()) {
        const auto [node, above] = pending.back();
        pending.pop_back();
        ++nodes;
        ++byKind[std::min<size_t>(static_cast<size_t>(node->GetKind()), kNodeKindCount - 1)];
        const int64_t depth = above + (node->GetKind() == TkxNodeKind::Element ? 1 : 0);
        deepest = std::max(deepest, depth);
        for (int i = 0; i < node->SubNodeCount(); ++i) pending.emplace_back(node->SubNodeAt(i), depth);
    }
    std::string text = "nodes: " + std::to_string(nodes) + "\n";
    for (int kind = 0; kind < kNodeKindCount; ++kind)
        if (byKind[kind] > 0) text += std::string("  ") + NodeKindNames[kind] + ": " + std::to_string(byKind[kind]) + "\n";
    text += "distinct strings: " + std::to_string(doc.SymbolTable()->EntryCount()) + "\n";
    text += "maximum depth: " + std::to_string(deepest) + "\n";
    return text;
}

std::string CountsOf(const std::string& statsOutput) {
    const size_t at = statsOutput.find("nodes: ");
    return at == std::string::npos ? statsOutput : statsOutput.substr(at);
}

TEST(StreamTool, StatsCountWhatTheTreeHolds) {
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(QUIDDOC_TEST_DATA_DIR)) {
        if (!entry.is_regular_file()) continue;
        const std::string path = entry.path().string();
        const TRun stats = RunShellCommand(Tool() + " stats " + ShellQuoted(path));
        EXPECT_EQ(CountsOf(stats.out), ExpectedCounts(path)) << path;
        ++files;
    }
    EXPECT_GT(files, 100);
}

TEST(StreamTool, PipesAreReadAsTheyCome) {
    const std::string text = quiddoc::testing::WriteTempFile(
        "piped.xml", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r a=\"\xE9\"><b/>late<!--c--></r>");
    const std::string binary = quiddoc::testing::TempPath("piped.bxm");
    ASSERT_EQ(RunShellCommand(Tool() + " binary -o " + ShellQuoted(binary) + " " + ShellQuoted(text)).status, 0);
    for (const std::string& path : {text, binary}) {
        const TRun fromFile = RunShellCommand(Tool() + " dump " + ShellQuoted(path));
        const TRun fromPipe = RunShellCommand("cat " + ShellQuoted(path) + " | " + Tool() + " dump -");
        EXPECT_EQ(fromFile.status, 0);
        EXPECT_EQ(fromPipe.status, 0);
        EXPECT_EQ(fromPipe.out, fromFile.out) << path;
        EXPECT_EQ(fromFile.out, "Root.r=late\r\nRoot->a=[\xC3\xA9]\r\nRoot.r.b=\r\n");
        const TRun statsFromPipe = RunShellCommand("cat " + ShellQuoted(path) + " | " + Tool() + " stats -");
        EXPECT_EQ(CountsOf(statsFromPipe.out), ExpectedCounts(path)) << path;
    }
}

}  // namespace
