/*
 * Defines the class records of four markup node types and reads the encoding a node declares.
 */
#include "quiddoc/MarkupNodes.h"


namespace quiddoc {

QUIDDOC_DEFINE_NODE_CLASS(TkxComment);
QUIDDOC_DEFINE_NODE_CLASS(TkxCData);
QUIDDOC_DEFINE_NODE_CLASS(TkxConditionalSection);
QUIDDOC_DEFINE_NODE_CLASS(TkxInstruction);

// A null node gives an empty text.
std::string DeclaredEncoding(const TXmlNode* node) { return node ? node->AttrValueNamed("encoding") : std::string(); }

}  // namespace quiddoc
