// quiddoc check: every message of loading, one line each.
#include "platform/Exceptions.h"
#include "tools/ExitStatus.h"
#include "tools/InputLoading.h"
#include "tools/MessageReport.h"
#include "tools/OutputTarget.h"
#include "tools/ToolCommand.h"

namespace quiddoc::tool {

namespace {

int RunCheck(const TArguments& args, const std::string& file) {
    TToolDocument doc;
    doc.SetMendEndTags(args.Has("mend"));
    TMessageReport report(doc, InputDisplayName(file), mlInfo);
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
    "load and print every message: FILE: LEVEL: TEXT",
    "Usage: quiddoc check [--mend] [-o OUT] FILE\n"
    "Loads FILE and prints every message of loading as \"FILE: LEVEL: TEXT\", where\n"
    "LEVEL is info, hint, warn or fail.\n"
    "\n"
    "  --mend            re-close elements whose end tags had to be recovered\n"
    "  -o, --output=OUT  write the messages to OUT instead of standard output\n"
    "  -h, --help        show this text\n"
    "\n"
    "Exit status: 0 without warnings or failures, 1 with any, 2 when FILE cannot be\n"
    "read.\n",
    {{"mend", 0, TValueUse::None}},
    RunCheck,
};

}  // namespace quiddoc::tool
