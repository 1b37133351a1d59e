// Writing of comments, CDATA sections, instructions, the XML declaration and
// style-sheet instructions.
#include "platform/Stream.h"
#include "quiddoc/MarkupNodes.h"

namespace quiddoc {

void TkxComment::WriteTo(TStream& stream) const {
    WriteText(stream, "<!--");
    WriteText(stream, GetMarkupText());
    WriteText(stream, "-->");
    ReportProgress(stream.Position());
}

void TkxCData::WriteTo(TStream& stream) const {
    WriteText(stream, "<![CDATA[");
    WriteText(stream, GetMarkupText());
    WriteText(stream, "]]>");
    ReportProgress(stream.Position());
}

void TkxInstruction::WriteTo(TStream& stream) const {
    WriteText(stream, IndentPrefix());
    WriteText(stream, "<?");
    WriteText(stream, GetValue());
    WriteText(stream, "?>");
    WriteText(stream, ReadableLineBreak());
    ReportProgress(stream.Position());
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

}  // namespace quiddoc
