/*
 * Dispatches the quiddoc command line. RunQuiddocTool drops the program name, answers the general
 * help and --version, finds the subcommand in kCommands and hands the remaining arguments to
 * RunCommand. RunCommand adds -h and -o to the command's own options and answers help or the
 * command's Answer hook before it demands exactly one FILE operand and calls Run. Exceptions
 * raised below are caught in RunQuiddocTool and turned into a prefixed message on standard error
 * with status exUsageOrInOut. The one exception is an EInOutError after the reader of standard
 * output has gone, which ends quietly with exReaderGone.
 */
#include "tools/ToolMain.h"

#include <unistd.h>

#include <algorithm>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "tools/ConsoleText.h"
#include "tools/ExitStatus.h"
#include "tools/ToolCommand.h"

#ifndef QUIDDOC_VERSION
// Without a version defined at build time, --version reports "quiddoc unknown".
#define QUIDDOC_VERSION "unknown"
#endif

namespace quiddoc::tool {

namespace {

// This order is the order of the command list in the overview text.
const TToolCommand* const kCommands[] = {&DumpCommand,   &CheckCommand, &FormatCommand,
                                         &BinaryCommand, &XmlCommand,   &StatsCommand};

std::string OverviewText() {
    std::string text =
        "Usage: quiddoc COMMAND [OPTIONS] FILE\n"
        "Works on one XML document: XML text or binary XML (also zlib-compressed);\n"
        "FILE \"-\" reads standard input.\n"
        "\n"
        "Commands:\n";
    for (const TToolCommand* command : kCommands) {
        std::string name(command->Name);
        // Names shorter than 8 characters are padded so that summaries line up: "xml" gets 5
        // spaces. Longer names are kept whole, and their summary then follows with no gap.
        name.resize(std::max<size_t>(name.size(), 8), ' ');
        text += "  " + name + std::string(command->Summary) + "\n";
    }
    text +=
        "\n"
        "Options of every command: -o FILE (--output) writes there instead of standard\n"
        "output; -h (--help) describes the command.\n"
        "Exit status: 0 success, 1 findings (messages at warning or failure level),\n"
        "2 usage or input/output error, 141 (quietly) when the reader of standard\n"
        "output goes away, as in 'quiddoc dump FILE | head'.\n"
        "Run 'quiddoc COMMAND --help' for the options of a command.\n";
    return text;
}

const TToolCommand* FindCommand(std::string_view name) {
    for (const TToolCommand* command : kCommands)
        if (command->Name == name) return command;
    return nullptr;
}

int ShowText(std::string_view text) {
    if (WriteConsoleText(STDOUT_FILENO, text)) return exSuccess;
    // A failed write counts as a quiet end when the reader has closed the pipe, and as an I/O
    // error otherwise.
    return ReaderHasGone(STDOUT_FILENO) ? exReaderGone : exUsageOrInOut;
}

int RunCommand(const TToolCommand& command, std::span<const std::string> args) {
    // The command's options are copied, so the shared command table stays unchanged.
    std::vector<TToolOption> acceptedOptions = command.Options;
    acceptedOptions.push_back({kHelpOption, 'h', TValueUse::None});
    acceptedOptions.push_back({kOutputOption, 'o', TValueUse::Required});
    const TArguments parsed = ParseArguments(args, acceptedOptions);
    // --help is checked before the operands, so it works without a FILE.
    if (parsed.Has(kHelpOption)) return ShowText(command.Help);
    if (command.Answer)
        if (const std::optional<std::string> answer = command.Answer(parsed)) return ShowText(*answer);
    const std::vector<std::string>& operands = parsed.Operands();
    if (operands.empty()) throw EUsageError("missing FILE operand (\"-\" reads standard input)");
    if (operands.size() > 1) throw EUsageError("extra operand '" + operands[1] + "'");
    return command.Run(parsed, operands[0]);
}

int Fail(std::string_view prefix, std::string_view message, std::string_view hint = {}) {
    std::string text = std::string(prefix) + ": " + std::string(message) + "\n";
    if (!hint.empty()) text += std::string(hint) + "\n";
    WriteConsoleText(STDERR_FILENO, text);
    return exUsageOrInOut;
}

}  // namespace

int RunQuiddocTool(int argc, char** argv) {
    // std::min(argc, 1) skips argv[0] when it exists, and still gives an empty list when argc is
    // 0.
    const std::vector<std::string> args(argv + std::min(argc, 1), argv + argc);
    if (args.empty()) {
        WriteConsoleText(STDERR_FILENO, OverviewText());
        return exUsageOrInOut;
    }
    const std::string& first = args[0];
    // A lone "help" shows the overview; "help NAME" falls through and shows that command's help.
    if (first == "--help" || first == "-h" || (first == "help" && args.size() == 1)) return ShowText(OverviewText());
    if (first == "--version") return ShowText("quiddoc " QUIDDOC_VERSION "\n");

    const bool helpOfCommand = first == "help";
    // args[1] exists here, because a lone "help" has already returned above.
    const std::string& name = helpOfCommand ? args[1] : first;
    const TToolCommand* command = FindCommand(name);
    if (!command) return Fail("quiddoc", "unknown command '" + name + "'", "Try 'quiddoc --help' for the commands.");
    if (helpOfCommand) return ShowText(command->Help);

    // For example, "quiddoc xml", which prefixes every error message of that command.
    const std::string prefix = "quiddoc " + name;
    try {
        return RunCommand(*command, std::span<const std::string>(args).subspan(1));
    } catch (const EUsageError& e) {
        return Fail(prefix, e.what(), "Try '" + prefix + " --help' for more information.");
    } catch (const std::bad_alloc&) {
        return Fail(prefix, "out of memory");
    } catch (const EInOutError& e) {
        // Nobody reads what is left to write: end quietly.
        if (ReaderHasGone(STDOUT_FILENO)) return exReaderGone;
        return Fail(prefix, e.what());
    } catch (const std::exception& e) {
        return Fail(prefix, e.what());
    }
}

}  // namespace quiddoc::tool
