// The quiddoc tool's entry: picks the subcommand, parses its command line,
// answers --help and --version, and turns failures into messages on standard
// error and exit statuses.
#pragma once

namespace quiddoc::tool {

int RunQuiddocTool(int argc, char** argv);

}  // namespace quiddoc::tool
