/*
 * Registers the declaration and style-sheet node classes, and stores a declaration's version and
 * encoding as its attributes named "version" and "encoding".
 */
#include "quiddoc/MarkupNodes.h"

namespace quiddoc {

QUIDDOC_DEFINE_NODE_CLASS(TkxDeclaration);
QUIDDOC_DEFINE_NODE_CLASS(TkxStyleSheet);

void TkxDeclaration::SetDeclaredEncoding(std::string_view encoding) { SetAttrValueNamed("encoding", encoding); }

void TkxDeclaration::SetDeclaredVersion(std::string_view version) { SetAttrValueNamed("version", version); }

}  // namespace quiddoc
