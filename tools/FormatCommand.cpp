// quiddoc format: load and save as XML text with the layout asked for.
#include <optional>

#include "quiddoc/MarkupNodes.h"
#include "tools/EncodingChoice.h"
#include "tools/InputLoading.h"
#include "tools/LayoutChange.h"
#include "tools/MessageReport.h"
#include "tools/OutputEncoding.h"
#include "tools/TextSaving.h"
#include "tools/ToolCommand.h"

namespace quiddoc::tool {

namespace {

// The defaults keep the document as read: whitespace as read, one tab per indent level, LF line
// breaks, the source's encoding (nullopt), no mending, and comments kept.
struct TFormatOptions {
    TkxWhitespaceMode Layout = wmAsRead;
    std::string IndentText = "\t";
    TkxLineBreakStyle LineBreaks = lbLF;
    std::optional<TEncodingChoice> Encoding;
    bool Mend = false;
    bool DropComments = false;
};

TkxLineBreakStyle LineBreakStyleNamed(const std::string& name) {
    if (name == "lf") return lbLF;
    if (name == "crlf") return lbCRLF;
    if (name == "cr") return lbCR;
    throw EUsageError("--line-breaks takes lf, crlf or cr, not '" + name + "'");
}

TFormatOptions ReadOptions(const TArguments& args) {
    TFormatOptions options;
    // The conflict is refused before any input is loaded.
    if (args.Has("indent") && args.Has("plain")) throw EUsageError("--indent and --plain exclude each other");
    if (args.Has("indent")) {
        options.Layout = wmIndented;
        // --indent takes an optional value, so "--indent" alone keeps the tab and "--indent=  "
        // indents by two spaces. "--indent X" does not take X as its value.
        if (auto text = args.Value("indent")) options.IndentText = *text;
    } else if (args.Has("plain")) {
        options.Layout = wmPlain;
    }
    // Line-break and encoding names are checked here, before loading, so a bad name fails without
    // FILE being read. An encoding that cannot be saved and read back is refused here too.
    if (auto name = args.Value("line-breaks")) options.LineBreaks = LineBreakStyleNamed(*name);
    if (auto name = args.Value("encoding")) options.Encoding = EncodingForSaving(*name);
    options.Mend = args.Has("mend");
    options.DropComments = args.Has("drop-comments");
    return options;
}

// The document drops top-level comments while loading; this takes the rest.
// Conditional sections of a DTD share the comment kind and stay.
void DropRemainingComments(TQuiddoc& doc) {
    // Comments are gathered in one pass and removed in a second, so the walk by NextNode never
    // steps from a node that has already been taken out.
    TkxNodeRefs comments;
    for (TXmlNode* node = doc.FirstNode(); node; node = doc.NextNode(node))
        if (node->GetKind() == TkxNodeKind::Comment && !dynamic_cast<TkxConditionalSection*>(node))
            comments.push_back(node);
    for (TXmlNode* comment : comments) {
        // A comment with a parent is removed from that parent. A comment without one is at top
        // level, so it is removed from TopLevelNodes.
        if (comment->ParentNode()) comment->RemoveFromParent();
        else doc.TopLevelNodes().Remove(comment);
    }
}

// This returns the encoding list only when --list-encodings is given and nullopt otherwise, and it
// reads no input.
std::optional<std::string> ListEncodings(const TArguments& args) {
    if (!args.Has("list-encodings")) return std::nullopt;
    return EncodingListText();
}

// Options are read and checked first. Mend and comment dropping are set before LoadInput because
// they act during the parse. Layout, indent text, line breaks, closing style and output encoding
// are applied after loading, just before saving. Because saving comes only after the whole load,
// OUT may name FILE itself.
int RunFormat(const TArguments& args, const std::string& file) {
    const TFormatOptions options = ReadOptions(args);
    TToolDocument doc;
    doc.SetMendEndTags(options.Mend);
    doc.SetDropCommentsOnParse(options.DropComments);
    TMessageReport report(doc, InputDisplayName(file), mlFailure);
    LoadInput(doc, file);

    // Dropping during the parse covers only top-level comments, so nested ones are removed here,
    // after loading.
    if (options.DropComments) DropRemainingComments(doc);
    ChangeLayoutKeepingMarkup(doc, options.Layout);
    doc.SetIndentText(options.IndentText);
    doc.SetLineBreakStyle(options.LineBreaks);
    doc.SetClosingStyle(csUnset);
    // Without --encoding, no output encoding is set here.
    if (options.Encoding) SetOutputEncoding(doc, *options.Encoding);
    return SaveTextAndFinish(doc, report, args);
}

}  // namespace

// ListEncodings is passed after RunFormat. The value uses decide how each option is parsed: indent
// is optional, encoding and line-breaks are required, and the rest are switches.
const TToolCommand FormatCommand{
    "format",
    "load and save as XML text, with layout options",
    "Usage: quiddoc format [OPTIONS] [-o OUT] FILE\n"
    "       quiddoc format --list-encodings\n"
    "Loads FILE and saves it as XML text, in the encoding of the source unless\n"
    "--encoding names another. Nothing is left out that no option asks to drop.\n"
    "\n"
    "Without options the document is written as read: text, whitespace, comments,\n"
    "CDATA sections, instructions and references (&#65;, &lt;) keep their bytes\n"
    "and every element is closed as it was. The spelling of markup may change:\n"
    "  - a single blank before the \">\" or \"/>\" ending a start tag or the \"?>\"\n"
    "    ending a declaration, blanks around \"=\" and blanks in end tags go;\n"
    "  - blanks inside the DOCTYPE and its declarations become single spaces;\n"
    "  - line breaks are LF (see --line-breaks), and the XML declaration ends\n"
    "    its line;\n"
    "  - a UTF-8 byte-order mark goes (UTF-16 output always starts with one).\n"
    "\n"
    "  --indent[=TEXT]          one element per line, indented by TEXT per level\n"
    "                           (default: one tab)\n"
    "  --plain                  no whitespace between elements\n"
    "                           Both trim the text in elements and drop blank text,\n"
    "                           mixed content too (\"a <b>b</b> c\" gives\n"
    "                           \"a<b>b</b>c\"); comments, instructions and text\n"
    "                           outside the root element stay (trimmed), each on a\n"
    "                           line of its own with --indent\n"
    "  --encoding=NAME          save in this encoding: utf-8, utf-16 (little-\n"
    "                           endian), utf-16be, latin1, iso-8859-1, cp1252,\n"
    "                           windows-1252, ascii, ... (letter case, \"-\" and \"_\"\n"
    "                           do not matter). The XML declaration is made to\n"
    "                           name it, and one is added when the output needs it\n"
    "                           (every encoding but UTF-8 and UTF-16). Text that\n"
    "                           is not UTF-8 (an unrecognised source encoding) is\n"
    "                           only saved as UTF-8\n"
    "  --list-encodings         list the encodings and the names each goes by\n"
    "  --line-breaks=lf|crlf|cr the line break written (default lf)\n"
    "  --mend                   re-close elements whose end tags had to be recovered\n"
    "  --drop-comments          leave out every comment\n"
    "  -o, --output=OUT         write to OUT instead of standard output (OUT may be\n"
    "                           FILE itself: it is written after loading)\n"
    "  -h, --help               show this text\n"
    "\n"
    "Messages of loading at failure level, and of saving at warning level (a\n"
    "character the encoding cannot hold, written as \"?\"), go to standard error\n"
    "(exit status 1).\n",
    {{"indent", 0, TValueUse::Optional},
     {"plain", 0, TValueUse::None},
     {"encoding", 0, TValueUse::Required},
     {"line-breaks", 0, TValueUse::Required},
     {"mend", 0, TValueUse::None},
     {"drop-comments", 0, TValueUse::None},
     {"list-encodings", 0, TValueUse::None}},
    RunFormat,
    ListEncodings,
};

}  // namespace quiddoc::tool
