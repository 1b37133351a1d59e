/*
 * Defines the class records of the four DTD declaration node types.
 */
#include "quiddoc/DtdNodes.h"

namespace quiddoc {

QUIDDOC_DEFINE_NODE_CLASS(TkxDtdElement);
QUIDDOC_DEFINE_NODE_CLASS(TkxDtdAttList);
QUIDDOC_DEFINE_NODE_CLASS(TkxDtdEntity);
QUIDDOC_DEFINE_NODE_CLASS(TkxDtdNotation);

// The value is the inner markup as written, not the text of one value node.
std::string TkxDtdElement::GetValue() const { return GetInnerMarkup(); }

}  // namespace quiddoc
