// quiddoc dump: the element tree as TAVO prints it.
#include "app/TreeDump.h"
#include "tools/ExitStatus.h"
#include "tools/InputLoading.h"
#include "tools/MessageReport.h"
#include "tools/OutputTarget.h"
#include "tools/ToolCommand.h"

namespace quiddoc::tool {

namespace {

int RunDump(const TArguments& args, const std::string& file) {
    TToolDocument doc;
    TMessageReport report(doc, InputDisplayName(file), mlFailure);
    LoadInput(doc, file);
    doc.SetWhitespaceMode(wmIndented);
    TOutputTarget target(args.Value(kOutputOption));
    TConsoleOutput& out = target.Open();
    if (TXmlNode* root = doc.RootElement()) DumpNode(root, "Root", out);
    target.Finish();
    return FinishWithReport(report);
}

}  // namespace

const TToolCommand DumpCommand{
    "dump",
    "print the element tree as TAVO does",
    "Usage: quiddoc dump [-o OUT] FILE\n"
    "Prints the element tree of FILE exactly as TAVO does: one line\n"
    "\"<path>.<name>=<value>\" per element and \"<path>-><attribute>=[<value>]\" per\n"
    "attribute, in document order, each ending with CR LF. Text is trimmed.\n"
    "\n"
    "  -o, --output=OUT  write the lines to OUT instead of standard output\n"
    "  -h, --help        show this text\n"
    "\n"
    "Messages of loading at failure level go to standard error (exit status 1).\n",
    {},
    RunDump,
};

}  // namespace quiddoc::tool
