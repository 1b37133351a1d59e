// quiddoc format: load and save as XML text with the layout asked for.
#include <optional>

#include "platform/CodePage.h"
#include "quiddoc/EncodingTables.h"
#include "quiddoc/MarkupNodes.h"
#include "tools/ExitStatus.h"
#include "tools/InputLoading.h"
#include "tools/MessageReport.h"
#include "tools/TextSaving.h"
#include "tools/ToolCommand.h"

namespace quiddoc::tool {

namespace {

struct TTextEncodingChoice {
    std::string Name;
    TkxTextEncoding Encoding = teUtf8;
    int32_t CodePage = 0;
};

struct TFormatOptions {
    TkxWhitespaceMode Layout = wmAsRead;
    std::string IndentText = "\t";
    TkxLineBreakStyle LineBreaks = lbLF;
    std::optional<TTextEncodingChoice> Encoding;
    bool Mend = false;
    bool DropComments = false;
};

TkxLineBreakStyle LineBreakStyleNamed(const std::string& name) {
    if (name == "lf") return lbLF;
    if (name == "crlf") return lbCRLF;
    if (name == "cr") return lbCR;
    throw EUsageError("--line-breaks takes lf, crlf or cr, not '" + name + "'");
}

TTextEncodingChoice EncodingNamed(const std::string& name) {
    TTextEncodingChoice choice{name, EncodingByName(name), CodepageByName(name, -1)};
    if (choice.CodePage < 0) throw EUsageError("unknown encoding '" + name + "'");
    if (choice.Encoding == teAnsi) {
        const TCodePageTraits& traits = CodePageTraits(choice.CodePage);
        if (!traits.Supported) throw EUsageError("encoding '" + name + "' is not available on this system");
        // A reader finds the declaration, and with it the encoding, only when
        // ASCII is written as plain bytes (or after a UTF-16 byte-order mark).
        if (!traits.AsciiTransparent) throw EUsageError("encoding '" + name + "' could not be read back");
    }
    return choice;
}

TFormatOptions ReadOptions(const TArguments& args) {
    TFormatOptions options;
    if (args.Has("indent") && args.Has("plain")) throw EUsageError("--indent and --plain exclude each other");
    if (args.Has("indent")) {
        options.Layout = wmIndented;
        if (auto text = args.Value("indent")) options.IndentText = *text;
    } else if (args.Has("plain")) {
        options.Layout = wmPlain;
    }
    if (auto name = args.Value("line-breaks")) options.LineBreaks = LineBreakStyleNamed(*name);
    if (auto name = args.Value("encoding")) options.Encoding = EncodingNamed(*name);
    options.Mend = args.Has("mend");
    options.DropComments = args.Has("drop-comments");
    return options;
}

// The document drops top-level comments while loading; this takes the rest.
// Conditional sections of a DTD share the comment kind and stay.
void DropRemainingComments(TQuiddoc& doc) {
    TkxNodeRefs comments;
    for (TXmlNode* node = doc.FirstNode(); node; node = doc.NextNode(node))
        if (node->GetKind() == TkxNodeKind::Comment && !dynamic_cast<TkxConditionalSection*>(node))
            comments.push_back(node);
    for (TXmlNode* comment : comments) {
        if (comment->ParentNode()) comment->RemoveFromParent();
        else doc.TopLevelNodes().Remove(comment);
    }
}

void ApplyEncoding(TQuiddoc& doc, const TTextEncodingChoice& choice) {
    doc.SetStreamEncoding(choice.Encoding);
    doc.SetStreamCodePage(choice.CodePage);
    // Readers of the output go by the declaration.
    if (auto* declaration = dynamic_cast<TkxDeclaration*>(doc.Declaration()))
        declaration->SetDeclaredEncoding(choice.Name);
}

int RunFormat(const TArguments& args, const std::string& file) {
    const TFormatOptions options = ReadOptions(args);
    TToolDocument doc;
    doc.SetMendEndTags(options.Mend);
    doc.SetDropCommentsOnParse(options.DropComments);
    TMessageReport report(doc, InputDisplayName(file), mlFailure);
    LoadInput(doc, file);

    if (options.DropComments) DropRemainingComments(doc);
    doc.SetWhitespaceMode(options.Layout);
    doc.SetIndentText(options.IndentText);
    doc.SetLineBreakStyle(options.LineBreaks);
    doc.SetClosingStyle(csUnset);
    if (options.Encoding) ApplyEncoding(doc, *options.Encoding);
    return SaveTextAndFinish(doc, report, args);
}

}  // namespace

const TToolCommand FormatCommand{
    "format",
    "load and save as XML text, with layout options",
    "Usage: quiddoc format [OPTIONS] [-o OUT] FILE\n"
    "Loads FILE and saves it as XML text. Without options the document is written\n"
    "as read (whitespace kept, each element closed as it was) with LF line breaks,\n"
    "in the encoding of the source.\n"
    "\n"
    "  --indent[=TEXT]          one element per line, indented by TEXT per level\n"
    "                           (default: one tab); text is trimmed\n"
    "  --plain                  no whitespace between elements; text is trimmed\n"
    "  --encoding=NAME          save in this encoding (utf-8, utf-16, utf-16be,\n"
    "                           iso-8859-1, windows-1252, ...); the XML declaration\n"
    "                           is updated to name it\n"
    "  --line-breaks=lf|crlf|cr the line break written (default lf)\n"
    "  --mend                   re-close elements whose end tags had to be recovered\n"
    "  --drop-comments          leave out every comment\n"
    "  -o, --output=OUT         write to OUT instead of standard output (OUT may be\n"
    "                           FILE itself: it is written after loading)\n"
    "  -h, --help               show this text\n"
    "\n"
    "Messages of loading at failure level, and of saving at warning level (a\n"
    "character the encoding cannot hold), go to standard error (exit status 1).\n",
    {{"indent", 0, TValueUse::Optional},
     {"plain", 0, TValueUse::None},
     {"encoding", 0, TValueUse::Required},
     {"line-breaks", 0, TValueUse::Required},
     {"mend", 0, TValueUse::None},
     {"drop-comments", 0, TValueUse::None}},
    RunFormat,
};

}  // namespace quiddoc::tool
