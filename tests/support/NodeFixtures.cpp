/*
 * Gives a node's written text through a string stream, and builds a parser over its own stream,
 * which is declared first so it exists before the parser.
 */
#include "support/NodeFixtures.h"

namespace quiddoc::testing {

std::string WrittenForm(const TXmlNode& node) {
    TkxStringStream stream;
    node.WriteTo(stream);
    return stream.ContentText();
}

TTextReader::TTextReader(std::string_view text, TQuiddoc& document)
    : Stream(text), Reader(Stream, 256, &document) {
    Reader.DetectEncoding();
}

}  // namespace quiddoc::testing
