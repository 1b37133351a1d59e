// Reading of comments, CDATA sections, instructions and the XML declaration.
#include "quiddoc/MarkupNodes.h"
#include "quiddoc/reading/MarkupReading.h"
#include "quiddoc/reading/XmlParser.h"

namespace quiddoc {

namespace {

// The text up to the terminator becomes the node's stored text, unchanged.
// An unterminated run consumes the source and leaves the text empty.
TXmlNode* ReadDelimitedText(TkxCharData& node, TkxXmlParser& reader, std::string_view terminator) {
    node.SetMarkupText(reader.TakeUntilTextView(terminator));
    return &node;
}

// Takes the byte when it is expected; otherwise leaves the cursor where it was
// (and the end of the source unreached when another byte is the last one).
void SkipOptionalChar(TkxXmlParser& reader, char expected) { reader.MatchText(std::string_view(&expected, 1)); }

}  // namespace

TXmlNode* TkxComment::Parse(TkxXmlParser& reader) { return ReadDelimitedText(*this, reader, "-->"); }

TXmlNode* TkxCData::Parse(TkxXmlParser& reader) { return ReadDelimitedText(*this, reader, "]]>"); }

TXmlNode* TkxInstruction::Parse(TkxXmlParser& reader) { return ReadDelimitedText(*this, reader, "?>"); }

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

}  // namespace quiddoc
