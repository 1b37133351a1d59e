// Texts of a node's string table read in place, for writers that only pass
// them on.
#pragma once

#include <cstdint>
#include <string_view>

#include "kxStringTable/kxStringTable.h"
#include "quiddoc/Document.h"

namespace quiddoc {

class TXmlNode;

// The text of id in the table of node's document, without a copy: empty for
// id <= 0 and without document; an unknown id is reported as TextForId
// reports it. The view stays valid until the table is cleared.
std::string_view TextViewOf(const TXmlNode& node, int32_t id);
// TextViewOf for a node whose document is known already; inline, as every
// name and value read in place passes here.
inline std::string_view TextViewIn(const TQuiddoc* document, int32_t id) {
    TkxSymbolTable* table = document ? document->SymbolTable() : nullptr;
    return table ? table->TextView(id) : std::string_view();
}

}  // namespace quiddoc
