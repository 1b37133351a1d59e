#include "quiddoc/MarkupNodes.h"

namespace quiddoc {

QUIDDOC_DEFINE_NODE_CLASS(TkxDeclaration);
QUIDDOC_DEFINE_NODE_CLASS(TkxStyleSheet);
QUIDDOC_DEFINE_NODE_CLASS(TkxComment);
QUIDDOC_DEFINE_NODE_CLASS(TkxCData);
QUIDDOC_DEFINE_NODE_CLASS(TkxConditionalSection);
QUIDDOC_DEFINE_NODE_CLASS(TkxInstruction);

void TkxDeclaration::SetDeclaredEncoding(std::string_view encoding) { SetAttrValueNamed("encoding", encoding); }

void TkxDeclaration::SetDeclaredVersion(std::string_view version) { SetAttrValueNamed("version", version); }

std::string DeclaredEncoding(const TXmlNode* node) { return node ? node->AttrValueNamed("encoding") : std::string(); }

}  // namespace quiddoc
