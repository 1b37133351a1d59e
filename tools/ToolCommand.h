// A subcommand of the quiddoc tool: its name, its help text, the options it
// accepts besides the common ones, and what it does with its one FILE.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/Arguments.h"

namespace quiddoc::tool {

// The common options: --help (-h) and --output (-o) are accepted by every
// subcommand.
inline constexpr std::string_view kHelpOption = "help";
inline constexpr std::string_view kOutputOption = "output";

struct TToolCommand {
    std::string_view Name;
    std::string_view Summary;  // one line for the command list
    std::string_view Help;     // the whole text of "quiddoc NAME --help"
    std::vector<TToolOption> Options;
    // Runs on the one FILE operand ("-" for standard input); answers the exit
    // status. Failures of reading and writing are raised.
    int (*Run)(const TArguments& args, const std::string& file);
    // Options that answer a question instead of running (as --help does, no
    // FILE needed): the text to show, or nullopt when none was asked.
    std::optional<std::string> (*Answer)(const TArguments& args) = nullptr;
};

extern const TToolCommand DumpCommand;
extern const TToolCommand CheckCommand;
extern const TToolCommand FormatCommand;
extern const TToolCommand BinaryCommand;
extern const TToolCommand XmlCommand;
extern const TToolCommand StatsCommand;

}  // namespace quiddoc::tool
