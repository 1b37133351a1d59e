/*
 * Reads a node's string-table text in place, through its owning document.
 */
#include "quiddoc/NodeTextView.h"

namespace quiddoc {

std::string_view TextViewOf(const TXmlNode& node, int32_t id) { return TextViewIn(node.OwningQuiddoc(), id); }

}  // namespace quiddoc
