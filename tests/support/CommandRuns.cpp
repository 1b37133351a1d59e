/*
 * Runs shell command lines through std::system, with output captured in temporary files. It also
 * quotes words so that command lines for the built TAVO hold any path as one argument.
 */
#include "support/CommandRuns.h"

#include <sys/wait.h>

#include <cstdlib>

#include "support/TempFiles.h"

namespace quiddoc::testing {

int ExitStatusOf(int systemResult) { return WIFEXITED(systemResult) ? WEXITSTATUS(systemResult) : -1; }

TRun RunShellCommand(const std::string& commandLine) {
    const std::string outFile = TempPath("stdout"), errFile = TempPath("stderr");
    // The braces let one pair of redirections cover the whole command. The newline ends the last
    // command even if it ends in a comment.
    const std::string full = "{ " + commandLine + "\n} >'" + outFile + "' 2>'" + errFile + "'";
    TRun run;
    run.status = ExitStatusOf(std::system(full.c_str()));
    run.out = ReadWholeFile(outFile);
    run.err = ReadWholeFile(errFile);
    return run;
}

std::string ShellQuoted(const std::string& word) {
    std::string quoted = "'";
    // Each single quote becomes '\'', which closes the quoting, adds an escaped quote and reopens
    // it. For example, it's becomes 'it'\''s'.
    for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

TRun RunTavo(const std::string& arguments) { return RunShellCommand(ShellQuoted(QUIDDOC_TAVO_PATH) + " " + arguments); }

TRun RunTavoOn(const std::string& path) { return RunTavo(ShellQuoted(path)); }

}  // namespace quiddoc::testing
