// End-to-end runs of the built quiddoc tool: every subcommand, its exit
// status, standard input, output files and the terminal-only progress bar.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "quiddoc/Quiddoc.h"
#include "support/CommandRuns.h"
#include "support/TempFiles.h"

// Passed to posix_spawn so each child runs with the test process's environment.
extern char** environ;

namespace {

using quiddoc::testing::ExitStatusOf;
using quiddoc::testing::ReadWholeFile;
using quiddoc::testing::RunTavoOn;
using quiddoc::testing::TempPath;
using quiddoc::testing::TRun;
using quiddoc::testing::WriteTempFile;

// Where a child's standard output or error goes.
enum class TSink { File, Terminal };

// Default options give an empty standard input and send both output streams to files.
struct TRunOptions {
    std::string input;  // standard input
    TSink out = TSink::File;
    TSink err = TSink::File;
};

// Each helper sets one thing, and the rest stays as in the default options.
TRunOptions WithInput(std::string input) { return {std::move(input), TSink::File, TSink::File}; }
TRunOptions OutputToTerminal() { return {"", TSink::Terminal, TSink::File}; }
TRunOptions ErrorsToTerminal() { return {"", TSink::File, TSink::Terminal}; }

// A pseudo-terminal; the child gets the slave side, the test reads the master.
struct TPty {
    // A value of -1 means the descriptor was never opened, and the destructor closes only
    // descriptors that are 0 or more.
    int master = -1;
    int slave = -1;
    TPty() {
        // O_NOCTTY keeps the pty from becoming the test process's controlling terminal. grantpt
        // and unlockpt must succeed before the slave can be opened; on any failure the constructor
        // returns with slave still -1.
        master = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) return;
        // The master is then made non-blocking so that Drain returns when nothing is buffered
        // instead of waiting for more output.
        slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
        ::fcntl(master, F_SETFL, O_NONBLOCK);
    }
    ~TPty() {
        if (slave >= 0) ::close(slave);
        if (master >= 0) ::close(master);
    }
    // Everything the master can read now.
    void Drain(std::string& into) const {
        char buffer[4096];
        // The loop ends when read returns 0 or -1; on the non-blocking master an empty buffer
        // gives -1, so Drain takes only what is there now.
        for (ssize_t n; (n = ::read(master, buffer, sizeof buffer)) > 0;) into.append(buffer, static_cast<size_t>(n));
    }
};

// Spawns program with args, feeds options.input on standard input and sends output and error to
// temporary files or the pty slave. It waits for the child while reading the terminal, then
// returns the exit status and both streams. If the spawn fails, the TRun is returned as
// default-constructed.
TRun RunWith(const std::string& program, const std::vector<std::string>& args, const TRunOptions& options = {}) {
    const std::string inFile = WriteTempFile("stdin", options.input);
    const std::string outFile = TempPath("stdout"), errFile = TempPath("stderr");
    TPty pty;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard input comes from a file, so the child reads options.input and then end of file; an
    // empty input gives end of file at once.
    posix_spawn_file_actions_addopen(&actions, 0, inFile.c_str(), O_RDONLY, 0);
    // dup2 of the slave puts a terminal on this descriptor in the child; output and error may
    // share the one slave.
    if (options.out == TSink::Terminal) posix_spawn_file_actions_adddup2(&actions, pty.slave, 1);
    else posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (options.err == TSink::Terminal) posix_spawn_file_actions_adddup2(&actions, pty.slave, 2);
    else posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);

    // argv[0] is the program path itself. The const_cast is needed because posix_spawn takes
    // non-const pointers, and the strings outlive the spawn. The list must end in nullptr.
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    // posix_spawn returns an error number rather than setting errno, so rc is 0 only on success.
    const int rc = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    // The actions can be destroyed right away, because the child already holds its descriptors.
    posix_spawn_file_actions_destroy(&actions);
    TRun r;
    if (rc != 0) return r;

    // The terminal is read while the child runs, so it never blocks on a full
    // terminal buffer.
    std::string terminal;
    int status = 0;
    // Each round waits at most 50 ms for terminal output, drains it, and then checks for exit
    // without blocking. When the pty did not open, poll ignores the negative descriptor, so each
    // round simply waits the timeout.
    for (;;) {
        pollfd p{pty.master, POLLIN, 0};
        ::poll(&p, 1, 50);
        pty.Drain(terminal);
        // With WNOHANG, waitpid returns 0 while the child still runs, so the loop goes on.
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
    }
    // Picks up anything the child wrote between the last drain and its exit.
    pty.Drain(terminal);
    r.status = ExitStatusOf(status);
    // When both sinks are Terminal, out and err get the same text, since both went to one slave.
    r.out = options.out == TSink::Terminal ? terminal : ReadWholeFile(outFile);
    r.err = options.err == TSink::Terminal ? terminal : ReadWholeFile(errFile);
    return r;
}

// Runs the tool at QUIDDOC_TOOL_PATH with the given arguments.
TRun Quiddoc(const std::vector<std::string>& args, const TRunOptions& options = {}) {
    return RunWith(QUIDDOC_TOOL_PATH, args, options);
}

// Splits text at '\n'. getline drops each newline, so "a\nb\n" gives {"a", "b"} with no empty last
// entry, and a '\r' before a newline stays in its line.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// What the library itself saves for a file loaded with the default options.
std::string LibraryUtf8Text(const std::string& file) {
    // The reference that the tool's xml output is compared with, loaded with the library's default
    // options in this process.
    quiddoc::TQuiddoc doc;
    doc.LoadFromFile(file);
    return doc.SaveToUtf8Text();
}

// Holds a declaration, comments at top level and inside, attributes, an entity, CDATA, an empty
// element, a self-closed element and space-padded text. The stats test counts the nodes of exactly
// this text, so any change here changes those counts.
const char kCatalog[] =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<!-- top -->\n"
    "<catalog version=\"2\">\n"
    "  <book id=\"b1\" lang=\"en\">\n"
    "    <title>Fish &amp; Chips</title>\n"
    "    <note><![CDATA[Ships in <2> days]]></note>\n"
    "    <empty></empty>\n"
    "  </book>\n"
    "  <book id=\"b2\"><!-- inner --><title>  Trimmed  </title><self/></book>\n"
    "</catalog>\n";

const char kWrongEndTag[] = "<?xml version=\"1.0\"?>\n<doc><a>x</b></doc>\n";
// Ends after "</a>" with <doc> still open, so the failure is placed at the same 2:14 as the
// mismatch above.
const char kTruncated[] = "<?xml version=\"1.0\"?>\n<doc><a>x</a>";

// Writes items lines of identical text with n cycling through 0 to 6 (for example, items 2 gives
// n="0" and n="1"). The repetition makes the input compress well and grow large.
std::string RepetitiveXml(int items) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<list>\n";
    for (int i = 0; i < items; ++i)
        xml += "  <item kind=\"entry\" n=\"" + std::to_string(i % 7) + "\">the same text again</item>\n";
    return xml + "</list>\n";
}

}  // namespace

// Each case must give status 2 and nothing on standard output, and errPart must appear somewhere
// in standard error.
TEST(QuiddocTool, CommandLineErrorsAreUsageErrors) {
    const std::string file = WriteTempFile("usage.xml", kCatalog);
    struct TCase {
        std::vector<std::string> args;
        const char* errPart;
    } cases[] = {
        {{}, "Usage: quiddoc COMMAND"},
        {{"frobnicate", file}, "unknown command 'frobnicate'"},
        {{"dump"}, "missing FILE operand"},
        {{"dump", file, file}, "extra operand"},
        {{"dump", "--bogus", file}, "unrecognized option '--bogus'"},
        {{"dump", file, "-o"}, "option '--output' needs a value"},
        {{"binary", "--compress=yes", file}, "option '--compress' takes no value"},
        {{"format", "--indent", "--plain", file}, "exclude each other"},
        {{"format", "--line-breaks=unix", file}, "lf, crlf or cr"},
        {{"format", "--encoding=no-such-encoding", file}, "is unknown; 'quiddoc format --list-encodings' lists"},
        {{"check", "--level=all", file}, "--level takes info, hint, warn or fail"},
        {{"format", "--encoding=utf-32", file}, "could not be read back"},
    };
    // shown joins the arguments so that a failing case can be identified in the test output.
    for (const TCase& c : cases) {
        const TRun r = Quiddoc(c.args);
        std::string shown;
        for (const std::string& a : c.args) shown += a + " ";
        EXPECT_EQ(r.status, 2) << shown;
        EXPECT_EQ(r.out, "") << shown;
        EXPECT_NE(r.err.find(c.errPart), std::string::npos) << shown << "\n" << r.err;
    }
}

// The overview must name each command, and each command's own help must agree with -h placed after
// an operand and with "help COMMAND".
TEST(QuiddocTool, EveryCommandHasHelp) {
    const TRun overview = Quiddoc({"--help"});
    EXPECT_EQ(overview.status, 0);
    EXPECT_EQ(overview.err, "");
    for (const char* command : {"dump", "check", "format", "binary", "xml", "stats"}) {
        // The overview lists each command indented by two spaces and followed by a space, which
        // keeps, for example, "xml" from matching inside other words.
        EXPECT_NE(overview.out.find(std::string("  ") + command + " "), std::string::npos) << command;
        const TRun help = Quiddoc({command, "--help"});
        EXPECT_EQ(help.status, 0) << command;
        // rfind at position 0 requires the help to begin with the usage line of this command.
        EXPECT_EQ(help.out.rfind(std::string("Usage: quiddoc ") + command + " ", 0), 0u) << help.out;
        // -h works after other arguments too, and "help COMMAND" says the same.
        EXPECT_EQ(Quiddoc({command, "some.xml", "-h"}).out, help.out) << command;
        EXPECT_EQ(Quiddoc({"help", command}).out, help.out) << command;
    }
}

// A missing input, an output that cannot be created, a failed write, and a load failure with -o
// all exit with status 2.
TEST(QuiddocTool, InputAndOutputFailuresExitWithTwo) {
    const std::string file = WriteTempFile("io.xml", kCatalog);
    const TRun missing = Quiddoc({"dump", "/nonexistent/missing.xml"});
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("Cannot open file \"/nonexistent/missing.xml\""), std::string::npos) << missing.err;

    const TRun uncreatable = Quiddoc({"stats", file, "-o", "/nonexistent/dir/out.txt"});
    EXPECT_EQ(uncreatable.status, 2);
    EXPECT_NE(uncreatable.err.find("Cannot create file"), std::string::npos) << uncreatable.err;

    // sh -c assigns the next arguments to $0 and $1, which here are the tool path and the file.
    // Redirecting to /dev/full makes every write fail with ENOSPC, so the error must come from the
    // write itself.
    TRun full = RunWith("/bin/sh", {"-c", "\"$0\" dump \"$1\" >/dev/full", QUIDDOC_TOOL_PATH, file});
    EXPECT_EQ(full.status, 2);
    EXPECT_NE(full.err.find("No space left on device"), std::string::npos) << full.err;

    // A failed load leaves an existing output file alone.
    const std::string kept = WriteTempFile("kept.txt", "old content");
    // -o names an existing file, and the failed load must leave its content untouched.
    EXPECT_EQ(Quiddoc({"format", "/nonexistent/missing.xml", "-o", kept}).status, 2);
    EXPECT_EQ(ReadWholeFile(kept), "old content");
}

// The dump output must equal the reference program's output byte for byte, including the CRLF line
// ends. The ASSERTs first show that the reference ran and printed the expected line, so a broken
// reference is not reported as a dump fault.
TEST(QuiddocTool, DumpPrintsWhatTavoPrints) {
    const std::string file = WriteTempFile("dump.xml", kCatalog);
    const TRun tavo = RunTavoOn(file);
    ASSERT_EQ(tavo.status, 0);
    ASSERT_NE(tavo.out.find("Root.catalog->id=[b2]\r\n"), std::string::npos) << tavo.out;

    const TRun dump = Quiddoc({"dump", file});
    EXPECT_EQ(dump.status, 0);
    EXPECT_EQ(dump.out, tavo.out);
    EXPECT_EQ(dump.err, "");

    // The operand "-" reads the document from standard input.
    const TRun fromStdin = Quiddoc({"dump", "-"}, WithInput(kCatalog));
    EXPECT_EQ(fromStdin.status, 0);
    EXPECT_EQ(fromStdin.out, tavo.out);

    const std::string out = TempPath("dump.txt");
    EXPECT_EQ(Quiddoc({"dump", "-o", out, file}).status, 0);
    EXPECT_EQ(ReadWholeFile(out), tavo.out);
}

// A compressed binary file must dump the same as its XML source.
TEST(QuiddocTool, DumpReadsCompressedBinaryAndReportsFailures) {
    const std::string file = WriteTempFile("dumpz.xml", kCatalog);
    const std::string binary = TempPath("dumpz.bxm");
    ASSERT_EQ(Quiddoc({"binary", "--compress", file, "-o", binary}).status, 0);
    EXPECT_EQ(Quiddoc({"dump", binary}).out, Quiddoc({"dump", file}).out);

    // The same lines as TAVO on stdout, the failure on stderr and status 1.
    const std::string truncated = WriteTempFile("dump_truncated.xml", kTruncated);
    // A failing load still dumps what was read, the same as the reference, and reports the failure
    // with FILE:LINE:COL on standard error and status 1.
    const TRun r = Quiddoc({"dump", truncated});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, RunTavoOn(truncated).out);
    EXPECT_EQ(r.err, truncated + ":2:14: fail: stream terminated prematurely\n");
}

// By default references stay as written. With --resolve-refs, from the expected output, "&#x41;"
// becomes A and "&#66;" becomes B, while "&#X41;" with an upper-case X, "&#xD800;" and "&#0;" stay
// unchanged.
TEST(QuiddocTool, DumpResolvesCharacterReferencesOnlyWhenAsked) {
    const char* source = "<r a=\"&#x41;&#X41;\">&#66;&#xD800;&#0;</r>";
    const std::string file = WriteTempFile("dump_refs.xml", source);
    const TRun asWritten = Quiddoc({"dump", file});
    EXPECT_EQ(asWritten.status, 0);
    EXPECT_EQ(asWritten.out, RunTavoOn(file).out);
    EXPECT_EQ(asWritten.out, "Root.r=&#66;&#xD800;&#0;\r\nRoot->a=[&#x41;&#X41;]\r\n");
    const TRun resolved = Quiddoc({"dump", "--resolve-refs", "-"}, WithInput(source));
    EXPECT_EQ(resolved.status, 0);
    EXPECT_EQ(resolved.out, "Root.r=B&#xD800;&#0;\r\nRoot->a=[A&#X41;]\r\n");
}

// Each case gives its status and the report that follows the file name; an empty out means nothing
// is printed at all.
TEST(QuiddocTool, CheckPrintsFindingsWithTheirPlace) {
    struct TCase {
        const char* name;
        const char* content;
        int status;
        const char* out;  // after "FILE"
    } cases[] = {
        {"clean.xml", kCatalog, 0, ""},
        {"wrong.xml", kWrongEndTag, 1, ":2:14: warn: begin and end tag mismatch: \"a\" and \"b\"\n"},
        {"truncated.xml", kTruncated, 1, ":2:14: fail: stream terminated prematurely\n"},
    };
    for (const TCase& c : cases) {
        const std::string file = WriteTempFile(c.name, c.content);
        const TRun r = Quiddoc({"check", file});
        EXPECT_EQ(r.status, c.status) << c.name;
        // c.out[0] is zero for an empty report, and in that case no file name is expected either.
        EXPECT_EQ(r.out, c.out[0] ? file + c.out : "") << c.name;
        EXPECT_EQ(r.err, "") << c.name;
    }

    // Every level from info on, a message about no particular place without
    // LINE:COL.
    const std::string clean = WriteTempFile("clean_info.xml", kCatalog);
    const TRun all = Quiddoc({"check", "--level=info", clean});
    EXPECT_EQ(all.status, 0);
    // A message with no particular place is printed as FILE, a colon and the level, with no
    // LINE:COL.
    EXPECT_EQ(all.out, clean + ": info: declaration with encoding \"utf-8\" and codepage 65001\n");

    // Standard input is reported under the name "(standard input)".
    const TRun fromStdin = Quiddoc({"check", "-"}, WithInput(kWrongEndTag));
    EXPECT_EQ(fromStdin.status, 1);
    EXPECT_EQ(fromStdin.out, "(standard input):2:14: warn: begin and end tag mismatch: \"a\" and \"b\"\n");
}

// <br> is never closed, so a plain check fails at the end of the stream. With --mend it is closed
// before </p>, which leaves only the mismatch warning (status 1) and an info line for the repair.
TEST(QuiddocTool, CheckWithMendReclosesInsteadOfFailing) {
    const std::string file = WriteTempFile("mend.xml", "<?xml version=\"1.0\"?>\n<doc><p>one<br>two</p></doc>\n");
    const TRun plain = Quiddoc({"check", file});
    EXPECT_NE(plain.out.find(": fail: stream terminated prematurely"), std::string::npos) << plain.out;
    const TRun mended = Quiddoc({"check", file, "--mend", "--level=info"});
    EXPECT_EQ(mended.status, 1);  // the mismatch is still a warning
    EXPECT_EQ(mended.out.find(": fail: "), std::string::npos) << mended.out;
    // Nodes keep no source position: no place is made up for the repair.
    EXPECT_NE(mended.out.find(file + ": info: correctly closed node \"br\"\n"), std::string::npos) << mended.out;
    // Format with --mend writes the repaired element as "<br></br>".
    EXPECT_EQ(Quiddoc({"format", "--mend", file}).out, "<?xml version=\"1.0\"?>\n<doc><p>one<br></br>two</p></doc>\n");
}

// With no options, format must give the input back unchanged, from a file and from standard input.
TEST(QuiddocTool, FormatWithoutOptionsRoundTripsByteForByte) {
    const std::string file = WriteTempFile("round.xml", kCatalog);
    const TRun r = Quiddoc({"format", file});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, kCatalog);
    EXPECT_EQ(Quiddoc({"format", "-"}, WithInput(kCatalog)).out, kCatalog);

    // The output may replace the input: it is written after loading.
    const std::string inPlace = WriteTempFile("inplace.xml", kCatalog);
    // Input and output are the same file, which works only because the output is written after the
    // whole input is loaded.
    EXPECT_EQ(Quiddoc({"format", "--indent", inPlace, "-o", inPlace}).status, 0);
    EXPECT_EQ(ReadWholeFile(inPlace), Quiddoc({"format", "--indent", file}).out);
}

namespace {

// A format run with options and the output it must give.
struct TFormatCase {
    // Options are appended after the file operand, and expected is the whole standard output.
    std::vector<std::string> options;
    const char* expected;
};

// Formats file with each case's options; formatting the output again with the
// same options changes nothing.
void ExpectFormats(const std::string& file, std::span<const TFormatCase> cases) {
    for (const TFormatCase& c : cases) {
        std::vector<std::string> args{"format", file};
        args.insert(args.end(), c.options.begin(), c.options.end());
        std::string shown;
        for (const std::string& option : c.options) shown += option + " ";
        const TRun r = Quiddoc(args);
        EXPECT_EQ(r.status, 0) << shown;
        EXPECT_EQ(r.out, c.expected) << shown;
        // args[1] is the file operand, since args[0] is "format". Every case reuses the same
        // temporary name.
        args[1] = WriteTempFile("format_again.xml", r.out);
        EXPECT_EQ(Quiddoc(args).out, r.out) << shown;
    }
}

}  // namespace

// Per the cases, --plain drops whitespace-only text and trims "x " to "x"; --indent uses a tab;
// "--indent=  " uses the two given spaces; crlf keeps the source layout; --drop-comments also
// joins "x" and "y" into "xy".
TEST(QuiddocTool, FormatLayoutOptions) {
    const std::string file = WriteTempFile(
        "layout.xml", "<?xml version=\"1.0\"?>\n<doc>\n  <!-- c -->\n  <a k=\"1\">x <!-- d --> y</a>\n  <b></b>\n</doc>\n");
    const TFormatCase cases[] = {
        {{"--plain"}, "<?xml version=\"1.0\"?>\n<doc><!-- c --><a k=\"1\">x<!-- d -->y</a><b></b></doc>"},
        {{"--indent"}, "<?xml version=\"1.0\"?>\n<doc><!-- c -->\n\t<a k=\"1\">x<!-- d -->y</a>\n\t<b></b>\n</doc>\n"},
        {{"--indent=  "}, "<?xml version=\"1.0\"?>\n<doc><!-- c -->\n  <a k=\"1\">x<!-- d -->y</a>\n  <b></b>\n</doc>\n"},
        {{"--line-breaks", "crlf"},
         "<?xml version=\"1.0\"?>\r\n<doc>\r\n  <!-- c -->\r\n  <a k=\"1\">x <!-- d --> y</a>\r\n  <b></b>\r\n</doc>\r\n"},
        {{"--drop-comments", "--plain"}, "<?xml version=\"1.0\"?>\n<doc><a k=\"1\">xy</a><b></b></doc>"},
    };
    ExpectFormats(file, cases);
}

// Converting to another encoding must rewrite the declaration and keep the content readable.
TEST(QuiddocTool, FormatEncodingRewritesTheDeclaration) {
    const std::string file = WriteTempFile("enc.xml", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<a>caf\xC3\xA9 \xE4\xB8\x80</a>\n");
    const std::string tavo = RunTavoOn(file).out;

    const std::string utf16 = TempPath("enc16.xml");
    ASSERT_EQ(Quiddoc({"format", "--encoding=utf-16", file, "-o", utf16}).status, 0);
    const std::string bytes = ReadWholeFile(utf16);
    // UTF-16 output starts with the little-endian byte-order mark, followed by '<' as a two-byte
    // unit.
    EXPECT_EQ(bytes.substr(0, 4), std::string("\xFF\xFE<\0", 4));
    // The declaration inside must name utf-16, and in this encoding every character, including the
    // closing quote, takes two bytes.
    EXPECT_NE(bytes.find(std::string("u\0t\0f\0-\0\x31\0\x36\0\"", 13)), std::string::npos);
    // The reference program's dump of the converted file equals its dump of the UTF-8 source, so
    // no content was lost.
    EXPECT_EQ(RunTavoOn(utf16).out, tavo);

    // A character the code page lacks: written as "?", reported, status 1.
    const TRun latin = Quiddoc({"format", "--encoding=iso-8859-1", file});
    EXPECT_EQ(latin.status, 1);
    EXPECT_EQ(latin.out, "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\n<a>caf\xE9 ?</a>\n");
    EXPECT_NE(latin.err.find(": warn: default char used for codepage substitution"), std::string::npos) << latin.err;
}

// Bytes that are not UTF-8 and not declared are kept as they are when written back as UTF-8, but
// every other target encoding is refused.
TEST(QuiddocTool, FormatRefusesToConvertTextThatIsNotUtf8) {
    // Undeclared Latin-1 is read byte for byte; converting it would drop the
    // bytes that do not decode, so only UTF-8 output takes it.
    const std::string file = WriteTempFile("latin.xml", "<r>caf\xE9 ok</r>");
    const TRun asRead = Quiddoc({"format", file});
    EXPECT_EQ(asRead.out, "<r>caf\xE9 ok</r>");
    for (const char* encoding : {"--encoding=utf-16", "--encoding=utf-16be", "--encoding=windows-1252"}) {
        SCOPED_TRACE(encoding);
        const std::string target = TempPath("latin-out.xml");
        // This relies on TempPath and WriteTempFile naming the same file. Pre-filling the target
        // with "kept" shows that a refused conversion writes nothing.
        WriteTempFile("latin-out.xml", "kept");
        const TRun converted = Quiddoc({"format", encoding, file, "-o", target});
        EXPECT_EQ(converted.status, 2);
        EXPECT_NE(converted.err.find("holds text that is not UTF-8"), std::string::npos) << converted.err;
        EXPECT_EQ(ReadWholeFile(target), "kept");
    }
}

// Converts to binary, with and without compression, and back to XML, and requires the library's
// own text each time. The input also arrives through standard input and through a pipe.
TEST(QuiddocTool, BinaryThenXmlGivesTheLibrarysText) {
    const std::string file = WriteTempFile("conv.xml", RepetitiveXml(200));
    const std::string expected = LibraryUtf8Text(file);
    // Indexed by the bool: sizes[0] holds the uncompressed bytes and sizes[1] the compressed ones.
    std::string sizes[2];
    for (bool compress : {false, true}) {
        const std::string binary = TempPath(compress ? "conv_z.bxm" : "conv.bxm");
        std::vector<std::string> args{"binary", file, "-o", binary};
        if (compress) args.push_back("--compress");
        const TRun toBinary = Quiddoc(args);
        EXPECT_EQ(toBinary.status, 0) << toBinary.err;
        const std::string bytes = ReadWholeFile(binary);
        // The header starts with "$BXM", and bytes 5 to 8 name the compression; byte 4 is not
        // checked.
        EXPECT_EQ(bytes.substr(0, 4), "$BXM");
        EXPECT_EQ(bytes.substr(5, 4), compress ? "zlib" : "none");
        sizes[compress] = bytes;

        const TRun toXml = Quiddoc({"xml", binary});
        EXPECT_EQ(toXml.status, 0) << toXml.err;
        EXPECT_EQ(toXml.out, expected) << "compress " << compress;
        // Standard input works for binary input as well.
        EXPECT_EQ(Quiddoc({"xml", "-"}, WithInput(bytes)).out, expected);
    }
    // The compressed form of this repetitive input must be less than a quarter of the uncompressed
    // size.
    EXPECT_LT(sizes[1].size() * 4, sizes[0].size()) << sizes[1].size() << " vs " << sizes[0].size();

    // binary reads standard input too, and a named pipe, which cannot seek.
    const std::string piped = TempPath("piped.bxm");
    // Binary built from standard input must match the file-built uncompressed output byte for
    // byte.
    EXPECT_EQ(Quiddoc({"binary", "-", "-o", piped}, WithInput(ReadWholeFile(file))).status, 0);
    EXPECT_EQ(ReadWholeFile(piped), sizes[0]);
    // cat feeds the compressed file through a pipe, and /dev/stdin then names that pipe, so the
    // xml command must read it without seeking.
    const TRun fromPipe =
        RunWith("/bin/sh", {"-c", "cat \"$1\" | \"$0\" xml /dev/stdin", QUIDDOC_TOOL_PATH, TempPath("conv_z.bxm")});
    EXPECT_EQ(fromPipe.status, 0) << fromPipe.err;
    EXPECT_EQ(fromPipe.out, expected);
}

// Flips every bit of the eighth byte from the end of a compressed file. xml must then fail with
// status 2 and print no partial text, while check reports the zlib error as a failure with status
// 1.
TEST(QuiddocTool, CorruptCompressedInput) {
    const std::string file = WriteTempFile("corrupt.xml", RepetitiveXml(50));
    const std::string binary = TempPath("corrupt.bxm");
    ASSERT_EQ(Quiddoc({"binary", "--compress", file, "-o", binary}).status, 0);
    std::string bytes = ReadWholeFile(binary);
    bytes[bytes.size() - 8] = static_cast<char>(bytes[bytes.size() - 8] ^ 0xFF);
    const std::string corrupt = WriteTempFile("corrupt_bad.bxm", bytes);

    const TRun xml = Quiddoc({"xml", corrupt});
    EXPECT_EQ(xml.status, 2);
    EXPECT_EQ(xml.out, "");
    EXPECT_NE(xml.err.find("quiddoc xml: zlib: "), std::string::npos) << xml.err;

    const TRun check = Quiddoc({"check", corrupt});
    EXPECT_EQ(check.status, 1);
    EXPECT_NE(check.out.find(corrupt + ": fail: zlib: "), std::string::npos) << check.out;
}

// Binary output is refused with status 2 when standard output is a terminal, and no header bytes
// reach it.
TEST(QuiddocTool, BinaryOutputIsNotWrittenToATerminal) {
    const std::string file = WriteTempFile("tty.xml", kCatalog);
    const TRun r = Quiddoc({"binary", file}, OutputToTerminal());
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("not written to a terminal"), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("$BXM"), std::string::npos);
}

// Expects 13 lines: input, bytes in, load time, and then 10 lines of counts. sizeof kCatalog - 1
// leaves out the terminating NUL.
TEST(QuiddocTool, StatsCountsNodesStringsAndDepth) {
    const std::string file = WriteTempFile("stats.xml", kCatalog);
    const TRun r = Quiddoc({"stats", file});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 13u) << r.out;
    EXPECT_EQ(lines[0], "input: " + file);
    EXPECT_EQ(lines[1], "bytes in: " + std::to_string(sizeof kCatalog - 1));
    EXPECT_EQ(lines[2].rfind("load time: ", 0), 0u);
    EXPECT_EQ(lines[2].substr(lines[2].size() - 3), " ms");
    // The seven kind counts (8 + 6 + 4 + 2 + 1 + 1 + 9) add up to the 31 nodes.
    const std::vector<std::string> counts(lines.begin() + 3, lines.end());
    // Attributes of the declaration and whitespace inside elements are nodes;
    // "  Trimmed  " is whitespace, text, whitespace.
    EXPECT_EQ(counts, (std::vector<std::string>{"nodes: 31", "  Element: 8", "  Attribute: 6", "  CharData: 4",
                                                "  Comment: 2", "  CData: 1", "  Declaration: 1", "  WhiteSpace: 9",
                                                "distinct strings: 25", "maximum depth: 3"}))
        << r.out;
}

// A document nested 20000 deep must still load and report, with the element count equal to the
// maximum depth.
TEST(QuiddocTool, StatsOfADeepDocument) {
    const int depth = 20000;
    std::string xml;
    for (int i = 0; i < depth; ++i) xml += "<e>";
    for (int i = 0; i < depth; ++i) xml += "</e>";
    const TRun r = Quiddoc({"stats", "-"}, WithInput(xml));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("input: (standard input)\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("  Element: " + std::to_string(depth) + "\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("maximum depth: " + std::to_string(depth) + "\n"), std::string::npos) << r.out;
}

// The input is made larger than 1 MiB. Piped, it gives nothing on standard error; with standard
// error on a terminal, it shows a bar that redraws with '\r' and reaches 100%.
TEST(QuiddocTool, ProgressBarOnlyOnATerminal) {
    const std::string file = WriteTempFile("large.xml", RepetitiveXml(40000));
    ASSERT_GT(ReadWholeFile(file).size(), 1u << 20);

    const TRun piped = Quiddoc({"stats", file});
    EXPECT_EQ(piped.status, 0);
    EXPECT_EQ(piped.err, "");

    const TRun onTerminal = Quiddoc({"stats", file}, ErrorsToTerminal());
    EXPECT_EQ(onTerminal.status, 0);
    EXPECT_NE(onTerminal.err.find("] 100%"), std::string::npos) << onTerminal.err.substr(0, 400);
    EXPECT_NE(onTerminal.err.find("\rloading "), std::string::npos) << onTerminal.err.substr(0, 200);
    // Only the lines before "load time" are compared with the piped run, because the remainder of
    // the expected value is taken from this run's own output.
    EXPECT_EQ(onTerminal.out, piped.out.substr(0, piped.out.find("load time")) +
                                  onTerminal.out.substr(onTerminal.out.find("load time")));

    // Small inputs load too fast for a bar.
    const std::string small = WriteTempFile("small.xml", kCatalog);
    // The small catalog gives no bar even on a terminal.
    EXPECT_EQ(Quiddoc({"stats", small}, ErrorsToTerminal()).err, "");
}

namespace {

// The root element's value of a file as the library reads it back.
std::string RootValueReadBack(const std::string& file) {
    // Returns "(no root)" when the loaded document has no root element.
    quiddoc::TQuiddoc doc;
    doc.LoadFromFile(file);
    quiddoc::TXmlNode* root = doc.RootElement();
    return root ? root->GetValue() : "(no root)";
}

}  // namespace

// Every spelling in a case must give the same output start, status and read-back. UTF-8 and UTF-16
// outputs carry no declaration, while other targets get one, so Latin-1 and cp1252 read back as
// the original UTF-8. ASCII and koi8-r lack the character and give "?" and status 1.
TEST(QuiddocTool, FormatTakesEncodingNamesAsPeopleTypeThem) {
    // No declaration in the source: one is added where readers need it.
    const std::string file = WriteTempFile("names.xml", "<a>caf\xC3\xA9</a>");
    const std::string kDeclared = "<?xml version=\"1.0\" encoding=\"";
    struct TCase {
        std::vector<const char*> names;
        std::string start;  // of the output
        int status;
        const char* readBack;
    } cases[] = {
        {{"utf-8", "UTF8", "Utf_8"}, "<a>caf\xC3\xA9</a>", 0, "caf\xC3\xA9"},
        {{"utf-16", "UTF16", "utf-16le", "UTF-16LE"}, std::string("\xFF\xFE<\0a\0", 6), 0, "caf\xC3\xA9"},
        {{"utf-16be", "UTF-16BE", "utf16be", "unicodeFFFE"}, std::string("\xFE\xFF\0<\0a", 6), 0, "caf\xC3\xA9"},
        {{"latin1", "Latin-1", "iso-8859-1", "ISO_8859-1", "iso88591"},
         kDeclared + "iso-8859-1\"?>\n<a>caf\xE9</a>",
         0,
         "caf\xC3\xA9"},
        {{"cp1252", "windows-1252", "WINDOWS1252"}, kDeclared + "windows-1252\"?>\n<a>caf\xE9</a>", 0, "caf\xC3\xA9"},
        {{"ascii", "US-ASCII"}, kDeclared + "us-ascii\"?>\n<a>caf?</a>", 1, "caf?"},
        {{"koi8_r"}, kDeclared + "koi8-r\"?>\n<a>caf?</a>", 1, "caf?"},
    };
    for (const TCase& c : cases) {
        for (const char* name : c.names) {
            // The same output path is reused for each name, so every run overwrites the last.
            const std::string out = TempPath("names_out.xml");
            const TRun r = Quiddoc({"format", std::string("--encoding=") + name, file, "-o", out});
            EXPECT_EQ(r.status, c.status) << name << "\n" << r.err;
            const std::string bytes = ReadWholeFile(out);
            EXPECT_EQ(bytes.substr(0, c.start.size()), c.start) << name;
            EXPECT_EQ(RootValueReadBack(out), c.readBack) << name;
        }
    }
}

// A source declared as iso-8859-1 is converted, and the declaration must then name the new
// encoding.
TEST(QuiddocTool, FormatEncodingKeepsTheDeclarationTrue) {
    const char kLatinDeclared[] = "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\n<a>caf\xE9</a>\n";
    const std::string latin = WriteTempFile("declared_latin.xml", kLatinDeclared);
    struct TCase {
        const char* encoding;
        std::string expected;
    } cases[] = {
        // A declaration that names another encoding is rewritten, for UTF-8 too.
        {"utf8", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<a>caf\xC3\xA9</a>\n"},
        {"CP1252", "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<a>caf\xE9</a>\n"},
        // UTF-16 readers know "utf-16" and go by the byte-order mark.
        {"utf-16be", std::string("\xFE\xFF\0<\0?\0x\0m\0l", 12)},
    };
    for (const TCase& c : cases) {
        const TRun r = Quiddoc({"format", std::string("--encoding=") + c.encoding, latin});
        EXPECT_EQ(r.status, 0) << c.encoding << r.err;
        // Only the start of the output is compared, which is enough to see the declaration and the
        // first content bytes.
        EXPECT_EQ(r.out.substr(0, c.expected.size()), c.expected) << c.encoding;
    }
    // The big-endian output must declare plain "utf-16" and leave the byte order to the mark.
    const TRun bigEndian = Quiddoc({"format", "--encoding=utf-16be", latin});
    EXPECT_NE(bigEndian.out.find(std::string("u\0t\0f\0-\0\x31\0\x36\0\"", 13)), std::string::npos);

    // A style-sheet instruction first is no declaration: one goes before it.
    const std::string styled = WriteTempFile("styled.xml", "<?xml-stylesheet href=\"s.css\"?><a>\xC3\xA9</a>");
    // With no declaration in the source, one is added before the leading style-sheet instruction.
    const TRun r = Quiddoc({"format", "--encoding=latin1", styled});
    EXPECT_EQ(r.out, "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\n<?xml-stylesheet href=\"s.css\"?><a>\xE9</a>");
}

// Entry lines start with two spaces, then hold a code page and one or more names; other lines are
// skipped. Every name of the common code pages is tried, plus the first name of every fourth
// entry.
TEST(QuiddocTool, ListEncodingsShowsWhatFormatAccepts) {
    const TRun list = Quiddoc({"format", "--list-encodings"});
    EXPECT_EQ(list.status, 0);
    EXPECT_EQ(list.err, "");
    // Every name on the lines of the common encodings, the first name of
    // every fourth line besides (each run costs a process).
    const std::vector<std::string> common{"65001", "1200", "1201", "1252", "20127", "28591"};
    std::vector<std::string> names;
    int listed = 0;
    bool sawUtf16BE = false, sawLatin1 = false;
    for (const std::string& line : Lines(list.out)) {
        if (line.rfind("  ", 0) != 0) continue;
        std::istringstream fields(line);
        std::string codePage, name;
        fields >> codePage;
        std::vector<std::string> lineNames;
        while (fields >> name) lineNames.push_back(name);
        ASSERT_FALSE(lineNames.empty()) << line;
        // The code page for UTF-32 must not be offered, as the message states.
        EXPECT_NE(codePage, "12000") << "UTF-32 cannot be read back";
        sawUtf16BE = sawUtf16BE || (codePage == "1201" && line.find("UTF-16BE") != std::string::npos);
        sawLatin1 = sawLatin1 || (codePage == "28591" && line.find("latin1") != std::string::npos);
        // listed counts every entry, common ones included, so listed % 4 picks entries by their
        // position in the whole list.
        if (std::find(common.begin(), common.end(), codePage) != common.end())
            names.insert(names.end(), lineNames.begin(), lineNames.end());
        else if (listed % 4 == 0)
            names.push_back(lineNames.front());
        ++listed;
    }
    // More than 20 entries, UTF-16BE under code page 1201, and latin1 under 28591 must all appear.
    EXPECT_GT(listed, 20) << list.out;
    EXPECT_TRUE(sawUtf16BE) << list.out;
    EXPECT_TRUE(sawLatin1) << list.out;
    const std::string file = WriteTempFile("listed.xml", "<a>x</a>");
    for (const std::string& name : names) {
        const TRun r = Quiddoc({"format", "--encoding=" + name, file});
        EXPECT_EQ(r.status, 0) << name << ": " << r.err;
    }
}

// Comments, processing instructions and text outside the root must survive each layout. The
// trailing " tail " is trimmed to "tail", and --indent puts each top-level node on its own line.
TEST(QuiddocTool, FormatLayoutsKeepTopLevelMarkup) {
    const std::string file = WriteTempFile(
        "toplevel.xml",
        "<?xml version=\"1.0\"?>\n<!-- licence -->\n<?app setting?>\n<doc>\n  <a/>\n</doc>\n<!-- end --> tail \n");
    const TFormatCase cases[] = {
        {{"--indent"}, "<?xml version=\"1.0\"?>\n<!-- licence -->\n<?app setting?>\n<doc>\n\t<a/>\n</doc>\n<!-- end -->\ntail\n"},
        {{"--plain"}, "<?xml version=\"1.0\"?>\n<!-- licence --><?app setting?><doc><a/></doc><!-- end -->tail"},
        {{"--indent", "--line-breaks=crlf"},
         "<?xml version=\"1.0\"?>\r\n<!-- licence -->\r\n<?app setting?>\r\n<doc>\r\n\t<a/>\r\n</doc>\r\n<!-- end -->\r\n"
         "tail\r\n"},
        {{"--indent", "--drop-comments"}, "<?xml version=\"1.0\"?>\n<?app setting?>\n<doc>\n\t<a/>\n</doc>\ntail\n"},
    };
    ExpectFormats(file, cases);
}

// Valid UTF-8 with no declaration, a UTF-8 byte-order mark or UTF-16 give no output. Invalid
// UTF-8, including an overlong form and a cut sequence, keeps the "unknown encoding" warning and
// status 1.
TEST(QuiddocTool, CheckIsQuietOnCleanFiles) {
    struct TCase {
        const char* name;
        std::string content;
        int status;
        const char* out;  // after "FILE"
    } cases[] = {
        {"bare.xml", "<a/>", 0, ""},
        {"bare_utf8.xml", "<a>\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80</a>", 0, ""},
        {"bom.xml", "\xEF\xBB\xBF<a>\xC3\xA9</a>", 0, ""},
        {"utf16.xml", std::string("\xFF\xFE<\0a\0/\0>\0", 10), 0, ""},
        // Read as UTF-8 but not UTF-8: the warning stays.
        {"bare_latin.xml", "<a>caf\xE9</a>", 1, ": warn: unknown encoding\n"},
        {"bare_overlong.xml", "<a>\xC0\xAF</a>", 1, ": warn: unknown encoding\n"},
        {"bare_cut.xml", "<a/>\xE2\x82", 1, ": warn: unknown encoding\n"},
    };
    for (const TCase& c : cases) {
        const std::string file = WriteTempFile(c.name, c.content);
        const TRun r = Quiddoc({"check", file});
        EXPECT_EQ(r.status, c.status) << c.name;
        EXPECT_EQ(r.out, c.out[0] ? file + c.out : "") << c.name;
    }
    // Standard input with no declaration is quiet as well.
    const TRun piped = Quiddoc({"check", "-"}, WithInput("<a/>"));
    EXPECT_EQ(piped.status, 0);
    EXPECT_EQ(piped.out, "");
    // The library's message is still there for who asks.
    EXPECT_EQ(Quiddoc({"check", "--level=info", "-"}, WithInput("<a/>")).out, "(standard input): info: unknown encoding\n");
}

TEST(QuiddocTool, CheckGroupsRepeatedMessagesAndShowsHintsWhenAsked) {
    // Attributes over several lines draw a hint each, placed after the blanks
    // and the first byte of the name.
    std::string xml = "<?xml version=\"1.0\"?>\n<r>\n<a>1</b>\n<c>2</d>\n<a>3</b>\n";
    for (int i = 0; i < 50; ++i) xml += "<e\n  k=\"v\"/>\n";
    xml += "</r>\n";
    const std::string file = WriteTempFile("repeated.xml", xml);

    const TRun warnings = Quiddoc({"check", file});
    EXPECT_EQ(warnings.status, 1);
    EXPECT_EQ(warnings.out, file + ":3:9: warn: begin and end tag mismatch: \"a\" and \"b\" (2 times)\n" + file +
                                ":4:9: warn: begin and end tag mismatch: \"c\" and \"d\"\n");

    const TRun hints = Quiddoc({"check", "--level=hint", file});
    EXPECT_NE(hints.out.find(file + ":7:4: hint: non-default chardata (50 times)\n"), std::string::npos) << hints.out;
    // Two warning lines plus the one grouped hint line.
    EXPECT_EQ(Lines(hints.out).size(), 3u) << hints.out;

    // At --level=fail the warnings are hidden and the status is 0, so only shown findings set the
    // exit status.
    const TRun failuresOnly = Quiddoc({"check", "--level=fail", file});
    EXPECT_EQ(failuresOnly.status, 0);
    EXPECT_EQ(failuresOnly.out, "");
}

// CRLF and CR each count as one line break, and columns count characters rather than bytes. In
// wide.xml, "<doc>" is 5 columns, the nine multi-byte bytes are 3, and "<a>x</b>" is 8, giving
// column 17. Latin gives 5 + 2 + 8 + 1 = 16, and the UTF-16 line gives 1 + 8 + 1 = 10.
TEST(QuiddocTool, CheckCountsLinesAndColumnsFromOne) {
    // The mismatch is reported just after "</b>".
    using namespace std::string_literals;  // the UTF-16 source holds NUL bytes
    struct TCase {
        const char* name;
        std::string content;
        const char* place;
    } cases[] = {
        {"crlf.xml", "<?xml version=\"1.0\"?>\r\n<doc>\r\n  <a>x</b>\r\n</doc>\r\n", ":3:11:"},
        {"cr.xml", "<?xml version=\"1.0\"?>\r<doc>\r  <a>x</b>\r</doc>\r", ":3:11:"},
        {"wide.xml", "<?xml version=\"1.0\"?>\n<doc>\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80<a>x</b></doc>", ":2:17:"},
        {"latin.xml", "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\n<doc>\xE9\xE9<a>x</b></doc>", ":2:16:"},
        {"utf16.xml", "\xFF\xFE<\0d\0>\0\n\0\xE9\0<\0a\0>\0x\0<\0/\0b\0>\0"s, ":2:10:"},
    };
    for (const TCase& c : cases) {
        const std::string file = WriteTempFile(c.name, c.content);
        const TRun r = Quiddoc({"check", file});
        EXPECT_EQ(r.out.rfind(file + c.place + " warn: begin and end tag mismatch", 0), 0u) << c.name << "\n" << r.out;
    }

    // A long line of text that ends around the size the source is read again
    // in (64 KiB), or beyond 1 MiB; with two-byte characters, one is cut by
    // every chunk end the text crosses.
    for (const size_t at : {size_t{65535}, size_t{65536}, size_t{65537}, size_t{(1u << 20) + 1}}) {
        for (const bool wide : {false, true}) {
            // Five bytes: two-byte characters start at odd offsets.
            const std::string head = "<r> \n";
            // With wide padding, a two-byte pair is added only while two bytes remain; otherwise
            // 'z' fills the last byte, so pad is exactly padBytes long.
            const size_t padBytes = at - head.size();
            std::string pad;
            size_t chars = 0;
            while (pad.size() < padBytes) {
                pad += wide && padBytes - pad.size() >= 2 ? "\xC3\xA9" : "z";
                ++chars;
            }
            const std::string file = WriteTempFile("long_line.xml", head + pad + "<a>x</b></r>");
            const TRun r = Quiddoc({"check", file});
            const std::string place = ":2:" + std::to_string(chars + 9) + ":";
            EXPECT_EQ(r.out.rfind(file + place + " warn: begin", 0), 0u) << at << " wide " << wide << "\n" << r.out;
        }
    }
}

// The child's standard output is a pipe. The test reads 16 bytes and closes its end, and then each
// command must exit with the expected status and write nothing to standard error.
TEST(QuiddocTool, EndsQuietlyWhenTheReaderGoesAway) {
    const std::string file = WriteTempFile("piped_big.xml", RepetitiveXml(60000));
    for (const char* command : {"dump", "format", "xml"}) {
        int pipeEnds[2];
        ASSERT_EQ(::pipe(pipeEnds), 0);
        const std::string errFile = TempPath("pipe_err");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
        // The child must not keep the read end open, or the pipe would still have a reader after
        // the test closes its copy.
        posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
        posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const std::string program = QUIDDOC_TOOL_PATH;
        std::vector<char*> argv{const_cast<char*>(program.c_str()), const_cast<char*>(command),
                                const_cast<char*>(file.c_str()), nullptr};
        pid_t pid = -1;
        ASSERT_EQ(::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipeEnds[1]);
        char first[16];
        // At least one byte shows that the child had started writing before the reader goes away.
        EXPECT_GT(::read(pipeEnds[0], first, sizeof first), 0);
        ::close(pipeEnds[0]);  // as "| head -c 16" does
        int status = 0;
        ::waitpid(pid, &status, 0);
        // waitpid without WNOHANG blocks until the child has ended, so the status is final.
        EXPECT_EQ(ExitStatusOf(status), 141) << command;
        EXPECT_EQ(ReadWholeFile(errFile), "") << command;
    }
}

// Each command's usage line must mention -o, and every long option in its help must appear in the
// manual, where hyphens are written as "\-".
TEST(QuiddocTool, HelpTextsAndManualAgree) {
    const std::string manual = ReadWholeFile(QUIDDOC_TEST_DATA_DIR "/../../man/quiddoc.1");
    ASSERT_FALSE(manual.empty());
    for (const char* command : {"dump", "check", "format", "binary", "xml", "stats"}) {
        const std::string help = Quiddoc({command, "--help"}).out;
        // Every command writes to standard output without -o.
        const std::string usage = Lines(help).at(0);
        EXPECT_NE(usage.find("[-o OUT]"), std::string::npos) << usage;
        // Every long option of the help text is in the manual ("\-\-name").
        for (size_t at = help.find("--"); at != std::string::npos; at = help.find("--", at + 2)) {
            size_t end = at + 2;
            while (end < help.size() && (std::islower(static_cast<unsigned char>(help[end])) || help[end] == '-')) ++end;
            std::string inManual = "\\-\\-";
            for (char c : help.substr(at + 2, end - at - 2)) inManual += c == '-' ? std::string("\\-") : std::string(1, c);
            EXPECT_NE(manual.find(inManual), std::string::npos) << command << ": " << help.substr(at, end - at);
        }
    }
    // binary and xml write to standard output when it is no terminal.
    const std::string file = WriteTempFile("stdout.xml", kCatalog);
    // When standard output is not a terminal, binary writes there; piping that into xml gives the
    // library's text.
    const TRun binary = Quiddoc({"binary", file});
    EXPECT_EQ(binary.status, 0);
    EXPECT_EQ(binary.out.substr(0, 4), "$BXM");
    const TRun xml = Quiddoc({"xml", "-"}, WithInput(binary.out));
    EXPECT_EQ(xml.status, 0);
    EXPECT_EQ(xml.out, LibraryUtf8Text(file));
}
