#include "quiddoc/MarkupNodes.h"

#include "platform/Stream.h"
#include "quiddoc/XmlParser.h"

namespace quiddoc {

QUIDDOC_DEFINE_NODE_CLASS(TkxComment);
QUIDDOC_DEFINE_NODE_CLASS(TkxCData);
QUIDDOC_DEFINE_NODE_CLASS(TkxConditionalSection);
QUIDDOC_DEFINE_NODE_CLASS(TkxInstruction);

namespace {

// The text up to the terminator becomes the node's stored text, unchanged.
// An unterminated run consumes the source and leaves the text empty.
TXmlNode* ReadDelimitedText(TkxCharData& node, TkxXmlParser& reader, std::string_view terminator) {
    node.SetMarkupText(reader.TakeUntilTextView(terminator));
    return &node;
}

}  // namespace

TXmlNode* TkxComment::Parse(TkxXmlParser& reader) { return ReadDelimitedText(*this, reader, "-->"); }

void TkxComment::WriteTo(TStream& stream) const {
    WriteText(stream, "<!--");
    WriteText(stream, GetMarkupText());
    WriteText(stream, "-->");
    ReportProgress(stream.Position());
}

TXmlNode* TkxCData::Parse(TkxXmlParser& reader) { return ReadDelimitedText(*this, reader, "]]>"); }

void TkxCData::WriteTo(TStream& stream) const {
    WriteText(stream, "<![CDATA[");
    WriteText(stream, GetMarkupText());
    WriteText(stream, "]]>");
    ReportProgress(stream.Position());
}

TXmlNode* TkxInstruction::Parse(TkxXmlParser& reader) { return ReadDelimitedText(*this, reader, "?>"); }

void TkxInstruction::WriteTo(TStream& stream) const {
    WriteText(stream, IndentPrefix());
    WriteText(stream, "<?");
    WriteText(stream, GetValue());
    WriteText(stream, "?>");
    WriteText(stream, ReadableLineBreak());
    ReportProgress(stream.Position());
}

std::string DeclaredEncoding(const TXmlNode* node) { return node ? node->AttrValueNamed("encoding") : std::string(); }

}  // namespace quiddoc
