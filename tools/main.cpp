// quiddoc: a companion tool to TAVO with subcommands.
#include <csignal>

#include "tools/ToolMain.h"

int main(int argc, char** argv) {
    // A closed pipe must surface as a failed write, not end the process silently.
    std::signal(SIGPIPE, SIG_IGN);
    return quiddoc::tool::RunQuiddocTool(argc, argv);
}
