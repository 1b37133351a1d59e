// The quiddoc tool's output: written as it is produced, so that an indented
// deep document (whose text grows with the square of its depth) never has to
// fit in memory, and put in the place of an existing file only when complete.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/Sanitizer.h"
#include "support/ChildProcess.h"
#include "support/TempFiles.h"
#include "support/TempFolder.h"
#include "support/Unprivileged.h"

namespace {

using quiddoc::testing::ModeOf;
using quiddoc::testing::ReadWholeFile;
using quiddoc::testing::RunInChild;
using quiddoc::testing::kCannotRunAsNobody;
using quiddoc::testing::RunUnprivileged;
using quiddoc::testing::RunWithFileSizeLimit;
using quiddoc::testing::TTempFolder;
using quiddoc::testing::WriteTempFile;

// The exit status of the tool for a failure of input or output.
constexpr int kInOutFailure = 2;
// No file size limit.
constexpr int64_t kNoLimit = -1;

// Runs the tool with args in the current process image (in a forked child);
// answers only when it cannot be started.
int ExecTool(const std::vector<std::string>& args) {
    std::vector<char*> argv{const_cast<char*>(QUIDDOC_TOOL_PATH)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // Its messages are not the test's; the exit status tells.
    ::freopen("/dev/null", "w", stderr);
    ::execv(QUIDDOC_TOOL_PATH, argv.data());
    return 99;
}

std::string Tabs(int depth) { return std::string(static_cast<size_t>(depth), '\t'); }

// Nesting of the deep document: 20,000 levels give 290 KB of input and 400 MB
// of indented output. Under the address sanitizer the output's quadratic cost
// takes minutes, so the depth there is a quarter (25 MB of output).
#if defined(QUIDDOC_ADDRESS_SANITIZER)
constexpr int kDepth = 5000;
#else
constexpr int kDepth = 20000;
#endif

TEST(ToolOutput, DeepIndentedDocumentStreamsCompletely) {
    // Read from standard output line by line as the tool writes it.
    std::string xml;
    for (int d = 0; d < kDepth; ++d) xml += "<e" + std::to_string(d) + ">";
    for (int d = kDepth - 1; d >= 0; --d) xml += "</e" + std::to_string(d) + ">";
    const std::string file = WriteTempFile("deep.xml", xml);

    FILE* out = ::popen(("'" QUIDDOC_TOOL_PATH "' format --indent '" + file + "'").c_str(), "r");
    ASSERT_NE(out, nullptr);
    char* line = nullptr;
    size_t capacity = 0;
    int count = 0;
    std::string firstWrong;
    for (ssize_t n; (n = ::getline(&line, &capacity, out)) > 0; ++count) {
        const int d = count < kDepth ? count : 2 * kDepth - 2 - count;
        const std::string name = "e" + std::to_string(d);
        std::string expected = Tabs(d);
        if (count < kDepth - 1) expected += "<" + name + ">\n";
        else if (count == kDepth - 1) expected += "<" + name + "></" + name + ">\n";
        else expected += "</" + name + ">\n";
        if (firstWrong.empty() && std::string(line, static_cast<size_t>(n)) != expected)
            firstWrong = "line " + std::to_string(count) + " reads \"" + std::string(line, std::min<ssize_t>(n, 80)) + "\"";
    }
    std::free(line);
    const int status = ::pclose(out);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(count, 2 * kDepth - 1);
    EXPECT_EQ(firstWrong, "");
}

// About 1.6 MB of text, so that the output crosses the tool's 1 MiB output
// buffer (and its binary form does too).
std::string LargeDocument() {
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<list>\n";
    for (int i = 0; i < 40000; ++i) xml += "<item>text number " + std::to_string(i * 7919) + " of the list</item>\n";
    return xml + "</list>\n";
}

const std::string kOldContent = "<old>the file as it was</old>\n";

TEST(ToolOutput, FailedOutputLeavesTheOldFile) {
    TTempFolder folder;
    ASSERT_EQ(::chmod(folder.Path().c_str(), 0755), 0);  // nobody reads the input
    const std::string input = folder.Write("in.xml", LargeDocument(), 0644);
    const std::string target = folder / "out.xml";
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"format", "--indent", input, "-o", target},
          std::vector<std::string>{"binary", input, "-o", target}}) {
        SCOPED_TRACE(command[0]);
        // What the command writes where nothing stops it.
        TTempFolder elsewhere;
        std::vector<std::string> unlimited = command;
        unlimited.back() = elsewhere / "out.xml";
        ASSERT_EQ(RunInChild([&] { return ExecTool(unlimited); }), 0);
        const std::string complete = ReadWholeFile(elsewhere / "out.xml");
        const auto size = static_cast<int64_t>(complete.size());
        ASSERT_GT(size, (int64_t{1} << 20) + 1);

        struct TCase {
            const char* what;
            int64_t fileSizeLimit;
            bool asNobody;
            int status;
        };
        const TCase cases[] = {
            {"no room", 0, false, kInOutFailure},
            {"room for a page", 4096, false, kInOutFailure},
            {"room for the output buffer", int64_t{1} << 20, false, kInOutFailure},
            {"room for one byte more", (int64_t{1} << 20) + 1, false, kInOutFailure},
            {"one byte short", size - 1, false, kInOutFailure},
            {"a read-only folder", kNoLimit, true, kInOutFailure},
            {"exactly enough room", size, false, 0},
        };
        for (const TCase& c : cases) {
            SCOPED_TRACE(c.what);
            folder.Write("out.xml", kOldContent, 0666);
            int status = 0;
            if (c.asNobody) {
                ASSERT_EQ(::chmod(folder.Path().c_str(), 0555), 0);
                status = RunUnprivileged([&] { return RunInChild([&] { return ExecTool(command); }); });
                ASSERT_EQ(::chmod(folder.Path().c_str(), 0755), 0);
                if (status == kCannotRunAsNobody) continue;
            } else {
                status = RunWithFileSizeLimit(c.fileSizeLimit, [&] { return ExecTool(command); });
            }
            EXPECT_EQ(status, c.status);
            EXPECT_TRUE(ReadWholeFile(target) == (c.status == 0 ? complete : kOldContent));
            EXPECT_EQ(ModeOf(target), 0666);
            EXPECT_EQ(folder.Names(), (std::set<std::string>{"in.xml", "out.xml"}));
        }
    }
}

}  // namespace
