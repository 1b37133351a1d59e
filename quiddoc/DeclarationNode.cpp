#include "platform/Stream.h"
#include "quiddoc/MarkupNodes.h"
#include "quiddoc/MarkupReading.h"
#include "quiddoc/XmlParser.h"

namespace quiddoc {

QUIDDOC_DEFINE_NODE_CLASS(TkxDeclaration);
QUIDDOC_DEFINE_NODE_CLASS(TkxStyleSheet);

namespace {

// Takes the byte when it is expected; otherwise leaves the cursor where it was
// (and the end of the source unreached when another byte is the last one).
void SkipOptionalChar(TkxXmlParser& reader, char expected) { reader.MatchText(std::string_view(&expected, 1)); }

}  // namespace

TXmlNode* TkxDeclaration::Parse(TkxXmlParser& reader) {
    char end = ParseTagContent(reader);
    if (end == '?') {
        end = reader.TakeChar();
        if (end == '>') {
            // One line break right after "?>" belongs to the declaration.
            SkipOptionalChar(reader, '\r');
            SkipOptionalChar(reader, '\n');
            return this;
        }
    }
    EmitMessage(this, mlWarning, IllegalEndTagText(end, reader.SourceLine(), reader.SourcePos()));
    return this;
}

void TkxDeclaration::WriteTag(TStream& stream, std::string_view target, std::string_view lineBreak) const {
    WriteText(stream, IndentPrefix());
    WriteText(stream, "<?");
    WriteText(stream, target);
    WriteHeadNodes(stream, SubNodeCount());
    WriteText(stream, "?>");
    WriteText(stream, lineBreak);
    ReportProgress(stream.Position());
}

void TkxDeclaration::WriteTo(TStream& stream) const { WriteTag(stream, "xml", LineBreakText()); }

void TkxStyleSheet::WriteTo(TStream& stream) const { WriteTag(stream, "xml-stylesheet", ReadableLineBreak()); }

void TkxDeclaration::SetDeclaredEncoding(std::string_view encoding) { SetAttrValueNamed("encoding", encoding); }

void TkxDeclaration::SetDeclaredVersion(std::string_view version) { SetAttrValueNamed("version", version); }

}  // namespace quiddoc
