// quiddoc xml: save binary XML (plain or zlib-compressed) as XML text.
#include "tools/InputLoading.h"
#include "tools/MessageReport.h"
#include "tools/TextSaving.h"
#include "tools/ToolCommand.h"

namespace quiddoc::tool {

namespace {

// Loads FILE into a fresh document and writes it out as text. The report starts at failure level
// for loading, and SaveTextAndFinish lowers it to warning level for saving.
int RunXml(const TArguments& args, const std::string& file) {
    TToolDocument doc;
    // The report is created on doc before LoadInput runs, so it is already in place during
    // loading.
    TMessageReport report(doc, InputDisplayName(file), mlFailure);
    LoadInput(doc, file);
    return SaveTextAndFinish(doc, report, args);
}

}  // namespace

// There are no extra options and no Answer hook, so only the common -h and -o apply.
const TToolCommand XmlCommand{
    "xml",
    "save binary XML (also zlib-compressed) as XML text",
    "Usage: quiddoc xml [-o OUT] FILE\n"
    "Loads FILE (binary XML, plain or zlib-compressed, or XML text) and saves it as\n"
    "XML text the way the library saves by default: in the encoding that the XML\n"
    "declaration names (UTF-8 without one), CR LF line breaks, elements without\n"
    "content self-closed. 'quiddoc format' offers other layouts.\n"
    "\n"
    "  -o, --output=OUT  write to OUT instead of standard output\n"
    "  -h, --help        show this text\n"
    "\n"
    "Messages of loading at failure level, and of saving at warning level, go to\n"
    "standard error (exit status 1).\n",
    {},
    RunXml,
};

}  // namespace quiddoc::tool
