// quiddoc check: the messages of loading, one line each.
#include <iterator>

#include "platform/Exceptions.h"
#include "tools/ExitStatus.h"
#include "tools/InputLoading.h"
#include "tools/MessageReport.h"
#include "tools/OutputTarget.h"
#include "tools/ToolCommand.h"

namespace quiddoc::tool {

namespace {

// The lowest level shown: --level=info|hint|warn|fail, warn by default.
TkxMessageLevel LevelAsked(const TArguments& args) {
    const std::optional<std::string> name = args.Value("level");
    if (!name) return mlWarning;
    for (int level = mlInfo; level <= mlFailure; ++level)
        if (*name == MessageLevelNames[level]) return static_cast<TkxMessageLevel>(level);
    throw EUsageError("--level takes info, hint, warn or fail, not '" + *name + "'");
}

int RunCheck(const TArguments& args, const std::string& file) {
    TToolDocument doc;
    doc.SetMendEndTags(args.Has("mend"));
    TMessageReport report(doc, InputDisplayName(file), LevelAsked(args));
    try {
        LoadInput(doc, file);
    } catch (const EFilerError& e) {
        // Malformed serialized data ends the load; it is a finding like any other.
        report.Add(mlFailure, e.what());
    }
    TOutputTarget(args.Value(kOutputOption)).WriteAll(report.Lines());
    return report.HasFindings() ? exFindings : exSuccess;
}

}  // namespace

const TToolCommand CheckCommand{
    "check",
    "load and print the messages of loading: FILE:LINE:COL: LEVEL: TEXT",
    "Usage: quiddoc check [--level=LEVEL] [--mend] [-o OUT] FILE\n"
    "Loads FILE and prints the messages of loading at LEVEL or above, one line\n"
    "each: \"FILE:LINE:COL: LEVEL: TEXT\", where LINE and COL (in characters) count\n"
    "from 1, or \"FILE: LEVEL: TEXT\" for a message about no particular place.\n"
    "A message repeated (same level and text, another place) is printed once, at\n"
    "its first place, ending \"(N times)\". Nothing is printed for a clean file.\n"
    "\n"
    "  --level=LEVEL     info, hint, warn (default) or fail: the lowest level shown\n"
    "  --mend            re-close elements whose end tags had to be recovered\n"
    "  -o, --output=OUT  write the messages to OUT instead of standard output\n"
    "  -h, --help        show this text\n"
    "\n"
    "A file without a byte-order mark or XML declaration draws \"unknown encoding\";\n"
    "it is read as UTF-8, and when it is valid UTF-8 the message is info, not warn.\n"
    "\n"
    "Exit status: 0 when no warning or failure is printed, 1 when one is (a corrupt\n"
    "binary payload is a failure), 2 when FILE cannot be read.\n",
    {{"mend", 0, TValueUse::None}, {"level", 0, TValueUse::Required}},
    RunCheck,
};

}  // namespace quiddoc::tool
