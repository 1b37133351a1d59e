// quiddoc binary: save in the binary XML form, compressed when asked.
#include "kxStreams/StringStream.h"
#include "tools/ExitStatus.h"
#include "tools/InputLoading.h"
#include "tools/MessageReport.h"
#include "tools/OutputTarget.h"
#include "tools/ToolCommand.h"

namespace quiddoc::tool {

namespace {

// The terminal check comes before loading, so a refused run never reads FILE. The whole binary
// form is built in a string stream and written out only after SaveToBinaryStream returns, so a
// save that throws writes nothing to OUT.
int RunBinary(const TArguments& args, const std::string& file) {
    TOutputTarget target(args.Value(kOutputOption));
    if (target.IsTerminal()) throw EUsageError("binary output is not written to a terminal; use -o OUT");
    TToolDocument doc;
    // Compression is set on the document before SaveToBinaryStream, which is the call that
    // produces the payload.
    doc.SetCompressBinary(args.Has("compress"));
    // The report is made before loading, and FinishWithReport turns it into the returned exit
    // status.
    TMessageReport report(doc, InputDisplayName(file), mlFailure);
    LoadInput(doc, file);
    TkxStringStream binary;
    doc.SaveToBinaryStream(binary);
    target.WriteAll(binary.ContentText());
    return FinishWithReport(report);
}

}  // namespace

// Only --compress is in this command's option list; -o and -h appear in the help text but not in
// this list.
const TToolCommand BinaryCommand{
    "binary",
    "save in the binary XML form (--compress: zlib)",
    "Usage: quiddoc binary [--compress] [-o OUT] FILE\n"
    "Loads FILE (XML text or binary XML) and saves it in the binary XML form:\n"
    "the string table once, then one compact record per node.\n"
    "\n"
    "  --compress        compress the payload with zlib (coder name \"zlib\")\n"
    "  -o, --output=OUT  write to OUT; without it standard output, unless that is\n"
    "                    a terminal\n"
    "  -h, --help        show this text\n"
    "\n"
    "Messages at failure level go to standard error (exit status 1).\n",
    {{"compress", 0, TValueUse::None}},
    RunBinary,
};

}  // namespace quiddoc::tool
