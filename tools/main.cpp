// quiddoc: a companion tool to TAVO with subcommands.
#include <csignal>

#include "tools/ToolMain.h"

int main(int argc, char** argv) {
    // A closed pipe surfaces as a failed write, so that the tool cleans up
    // before it ends (quietly, with status 141).
    std::signal(SIGPIPE, SIG_IGN);
    return quiddoc::tool::RunQuiddocTool(argc, argv);
}
