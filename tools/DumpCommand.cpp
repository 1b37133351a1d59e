// quiddoc dump: the element tree as TAVO prints it, from the stream.
#include "app/StreamDump.h"
#include "tools/ExitStatus.h"
#include "tools/InputStreaming.h"
#include "tools/MessageReport.h"
#include "tools/OutputTarget.h"
#include "tools/ToolCommand.h"

namespace quiddoc::tool {

namespace {

// One constant serves both the option table and the Has lookup, so the two names always agree.
constexpr std::string_view kResolveRefsOption = "resolve-refs";

// Lines are written while the input streams in. The target is opened first and the TStreamDump
// writes through a spool into it, while TkxStreamReader feeds the dump as it reads, so no whole
// tree is built. The resolve-refs setting and the indented whitespace mode are set on the document
// before streaming starts. Finish is reached only when StreamInput returns normally, and the
// report then gives the exit status.
int RunDump(const TArguments& args, const std::string& file) {
    TToolDocument doc;
    doc.SetResolveCharRefs(args.Has(kResolveRefsOption));
    doc.SetWhitespaceMode(wmIndented);
    TMessageReport report(doc, InputDisplayName(file), mlFailure);
    TOutputTarget target(args.Value(kOutputOption));
    TDumpSpool spool(target.Open());
    TStreamDump dump(spool);
    TkxStreamReader reader(doc, dump);
    StreamInput(doc, file, reader);
    target.Finish();
    return FinishWithReport(report);
}

}  // namespace

// The only extra option is --resolve-refs, a switch taking no value.
const TToolCommand DumpCommand{
    "dump",
    "print the element tree as TAVO does",
    "Usage: quiddoc dump [-o OUT] [--resolve-refs] FILE\n"
    "Prints the element tree of FILE exactly as TAVO does: one line\n"
    "\"<path>.<name>=<value>\" per element and \"<path>-><attribute>=[<value>]\" per\n"
    "attribute, in document order, each ending with CR LF. Text is trimmed.\n"
    "Numeric character references such as &#65; are printed as written. The\n"
    "document is read as a stream, so memory does not grow with its size.\n"
    "\n"
    "  -o, --output=OUT  write the lines to OUT instead of standard output\n"
    "  --resolve-refs    print numeric character references (&#65;, &#x41;) as\n"
    "                    the characters they name, in UTF-8; invalid ones stay\n"
    "  -h, --help        show this text\n"
    "\n"
    "Messages of loading at failure level go to standard error (exit status 1).\n",
    {{kResolveRefsOption, 0, TValueUse::None}},
    RunDump,
};

}  // namespace quiddoc::tool
