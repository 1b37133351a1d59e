// The guide's code blocks are taken from the sample programs, which are built
// and run as tests of their own; this keeps the two from drifting apart.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/TempFiles.h"

namespace {

using quiddoc::testing::ReadWholeFile;

// Strips leading and trailing spaces, tabs and carriage returns, so "  a b\r" becomes "a b"; a
// line of only those characters becomes "".
std::string Trimmed(const std::string& line) {
    const size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos) return "";
    return line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
}

// Lines without their indentation, blank lines kept.
std::vector<std::string> TrimmedLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // A final line without a newline is still kept, and a trailing newline adds no empty last
    // line.
    for (std::string line; std::getline(in, line);) lines.push_back(Trimmed(line));
    return lines;
}

// The code blocks of a Markdown text fenced with ```<language>.
std::vector<std::string> CodeBlocks(const std::string& markdown, const std::string& language) {
    std::vector<std::string> blocks;
    std::istringstream in(markdown);
    std::string line, block;
    bool inside = false;
    while (std::getline(in, line)) {
        // Fence lines must match exactly, with no indentation or trailing space; fences of other
        // languages are skipped, their text included.
        if (!inside && line == "```" + language) {
            inside = true;
            block.clear();
        } else if (inside && line == "```") {
            inside = false;
            blocks.push_back(block);
        } else if (inside) {
            block += line + "\n";
        }
    }
    // Records a failure but still returns the closed blocks; the unclosed one is dropped.
    EXPECT_FALSE(inside) << "unterminated code block";
    return blocks;
}

bool ContainsRun(const std::vector<std::string>& haystack, const std::vector<std::string>& needle) {
    // An empty needle never matches, so an empty cpp block in the guide fails the test.
    if (needle.empty() || needle.size() > haystack.size()) return false;
    for (size_t start = 0; start + needle.size() <= haystack.size(); ++start) {
        size_t i = 0;
        while (i < needle.size() && haystack[start + i] == needle[i]) ++i;
        if (i == needle.size()) return true;
    }
    return false;
}

}  // namespace

TEST(DocsSamples, GuideCodeBlocksComeFromTheSamples) {
    const std::filesystem::path docs = QUIDDOC_DOCS_DIR;
    std::vector<std::vector<std::string>> samples;
    // Only the samples directory itself is scanned, not its subdirectories, and only .cpp files
    // count.
    for (const auto& entry : std::filesystem::directory_iterator(docs / "samples"))
        if (entry.path().extension() == ".cpp") samples.push_back(TrimmedLines(ReadWholeFile(entry.path())));
    // Minimum counts keep the test from passing with nothing to check when the paths are wrong.
    ASSERT_GE(samples.size(), 7u);

    const std::vector<std::string> blocks = CodeBlocks(ReadWholeFile(docs / "guide.md"), "cpp");
    ASSERT_GE(blocks.size(), 15u);
    for (const std::string& block : blocks) {
        const std::vector<std::string> lines = TrimmedLines(block);
        bool found = false;
        // Each guide block must appear as consecutive trimmed lines in a single sample.
        for (const auto& sample : samples) found = found || ContainsRun(sample, lines);
        EXPECT_TRUE(found) << "not in any sample:\n" << block;
    }
}

TEST(DocsSamples, BlockMatchingIgnoresIndentationOnly) {
    const std::vector<std::string> sample = TrimmedLines("int main() {\n    int a = 1;\n\n    int b = 2;\n}\n");
    EXPECT_TRUE(ContainsRun(sample, TrimmedLines("int a = 1;\n\nint b = 2;\n")));
    // Blank lines take part in matching, so dropping one from a block breaks the run.
    EXPECT_FALSE(ContainsRun(sample, TrimmedLines("int a = 1;\nint b = 2;\n")));
    EXPECT_FALSE(ContainsRun(sample, TrimmedLines("int a = 2;\n")));
}
