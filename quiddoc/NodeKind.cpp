/*
 * Defines the display names of the node kinds in the order of the TkxNodeKind values, so that
 * KindName can index them directly.
 */
#include "quiddoc/NodeKind.h"

namespace quiddoc {

const char* const NodeKindNames[kNodeKindCount] = {
    "Element",   "Attribute",  "CharData",   "Comment",     "CData",       "ConditionalSection",
    "Declaration", "Stylesheet", "DocType",  "DtdElement",  "DtdAttList",  "DtdEntity",
    "DtdNotation", "Instruction", "WhiteSpace", "QuotedText", "EndTag",    "Error",
};

}  // namespace quiddoc
