#include "quiddoc/NodeTextView.h"

#include "kxStringTable/kxStringTable.h"
#include "quiddoc/Document.h"

namespace quiddoc {

std::string_view TextViewIn(const TQuiddoc* document, int32_t id) {
    TkxSymbolTable* table = document ? document->SymbolTable() : nullptr;
    return table ? table->TextView(id) : std::string_view();
}

std::string_view TextViewOf(const TXmlNode& node, int32_t id) { return TextViewIn(node.OwningQuiddoc(), id); }

}  // namespace quiddoc
