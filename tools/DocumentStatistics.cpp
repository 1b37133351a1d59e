/*
 * Measures a whole document by walking every node depth-first with an explicit stack of nodes,
 * each paired with the number of elements above it. The walk counts nodes in total and by kind,
 * and tracks the deepest element nesting. The count of string table entries is read directly from
 * the document's symbol table.
 */
#include "tools/DocumentStatistics.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "kxStringTable/kxStringTable.h"
#include "quiddoc/Document.h"

namespace quiddoc::tool {

TDocumentStatistics MeasureDocument(const TQuiddoc& doc) {
    TDocumentStatistics stats;
    stats.DistinctStrings = doc.SymbolTable()->EntryCount();
    // Each entry: a node and the number of elements above it.
    std::vector<std::pair<const TXmlNode*, int64_t>> pending;
    for (const TXmlNode* node : doc.TopLevelNodes()) pending.emplace_back(node, 0);
    // Top-level nodes and children are pushed in reverse, so the nodes are popped in document
    // order.
    std::reverse(pending.begin(), pending.end());
    while (!pending.empty()) {
        const auto [node, elementsAbove] = pending.back();
        pending.pop_back();
        const TkxNodeKind kind = node->GetKind();
        ++stats.Nodes;
        // A kind at or beyond kNodeKindCount - 1 is counted in the last slot.
        ++stats.NodesByKind[std::min<size_t>(static_cast<size_t>(kind), kNodeKindCount - 1)];
        // For a top-level root element, elementsAbove is 0 and depth is 1. A text node in that
        // element gets elementsAbove 1 and stays at depth 1, because only elements add a level.
        const int64_t depth = elementsAbove + (kind == TkxNodeKind::Element ? 1 : 0);
        stats.MaximumDepth = std::max(stats.MaximumDepth, depth);
        for (int i = node->SubNodeCount() - 1; i >= 0; --i) pending.emplace_back(node->SubNodeAt(i), depth);
    }
    return stats;
}

}  // namespace quiddoc::tool
