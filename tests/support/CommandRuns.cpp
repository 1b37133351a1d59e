#include "support/CommandRuns.h"

#include <sys/wait.h>

#include <cstdlib>

#include "support/TempFiles.h"

namespace quiddoc::testing {

int ExitStatusOf(int systemResult) { return WIFEXITED(systemResult) ? WEXITSTATUS(systemResult) : -1; }

TRun RunShellCommand(const std::string& commandLine) {
    const std::string outFile = TempPath("stdout"), errFile = TempPath("stderr");
    const std::string full = "{ " + commandLine + "\n} >'" + outFile + "' 2>'" + errFile + "'";
    TRun run;
    run.status = ExitStatusOf(std::system(full.c_str()));
    run.out = ReadWholeFile(outFile);
    run.err = ReadWholeFile(errFile);
    return run;
}

}  // namespace quiddoc::testing
