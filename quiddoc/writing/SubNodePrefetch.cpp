/*
 * Implements the four prefetch stages declared in the header. AdvanceStages moves each stage's
 * counter up to its own distance past the writer's index, never beyond the list's count. Counters
 * only grow, so each node is handled at most once per stage. PrefetchEntries decides per node what
 * to fetch: a table slot for a stock text or attribute, or the sub-node array for an exact
 * element. The child stages apply the same steps to a child element's first kChildSpan sub-nodes.
 * ChildProgress lets that child start its own list with that work counted as done.
 */
#include "quiddoc/writing/SubNodePrefetch.h"

#include <algorithm>

#include "kxStringTable/kxStringTable.h"
#include "quiddoc/Attribute.h"
#include "quiddoc/Element.h"
#include "quiddoc/NodeList.h"
#include "quiddoc/NodeTraits.h"
#include "quiddoc/TextNodes.h"

namespace quiddoc {

namespace {

inline void Prefetch(const void* address) { __builtin_prefetch(address); }

// The sub-node list of an element whose writer goes through its list.
inline const TkxNodeList* WrittenList(const TXmlNode* node, uint32_t traits) {
    // Only nodes with ntExactElement get a list. For any other node the child stages have nothing
    // to fetch.
    return (traits & ntExactElement) ? &static_cast<const TkxElement*>(node)->SubNodes() : nullptr;
}

}  // namespace

TkxPrefetchProgress TkxSubNodePrefetcher::ChildProgress(const TkxPrefetchProgress& parent, int index,
                                                        const TkxNodeList& list) {
    TkxPrefetchProgress progress;
    // ChildEntries > index means stage 4 has already covered this child: its first min(kChildSpan,
    // count) sub-nodes and their entries. For example, a child with 40 sub-nodes starts with Nodes
    // = Entries = 24, and one with 10 starts at 10. The child stages always start at 0.
    if (parent.ChildEntries > index) progress.Nodes = progress.Entries = std::min(kChildSpan, list.Count());
    return progress;
}

void TkxSubNodePrefetcher::AdvanceStages(const TkxNodeList& list, TkxPrefetchProgress& progress, int index) const {
    const int count = list.Count();
    const TkxNodeList::TEntries items = list.Entries();
    // With kWindow 2, index 5 and count 100, the targets are: nodes up to 13, entries up to 11,
    // child nodes up to 9, child entries up to 7.
    const int nodesTo = std::min(count, index + 4 * kWindow);
    for (; progress.Nodes < nodesTo; ++progress.Nodes) Prefetch(items[progress.Nodes]);
    const int entriesTo = std::min(count, index + 3 * kWindow);
    for (; progress.Entries < entriesTo; ++progress.Entries) PrefetchEntries(items[progress.Entries]);
    const int childNodesTo = std::min(count, index + 2 * kWindow);
    for (; progress.ChildNodes < childNodesTo; ++progress.ChildNodes) PrefetchChildNodes(items[progress.ChildNodes]);
    const int childEntriesTo = std::min(count, index + kWindow);
    for (; progress.ChildEntries < childEntriesTo; ++progress.ChildEntries)
        PrefetchChildEntries(items[progress.ChildEntries]);
}

void TkxSubNodePrefetcher::PrefetchEntries(const TXmlNode* node) const {
    const uint32_t traits = NodeTraits(node);
    if (traits & ntStockText) {
        // Without a table the value entries are skipped, and only the node itself has been
        // fetched.
        if (table_) Prefetch(table_->Symbol(static_cast<const TkxCharData*>(node)->ValueId()));
    } else if (traits & ntExactAttribute) {
        if (table_) Prefetch(table_->Symbol(static_cast<const TkxAttribute*>(node)->ValueId()));
    } else if (const TkxNodeList* list = WrittenList(node, traits)) {
        Prefetch(list->Entries().Address());
    }
}

void TkxSubNodePrefetcher::PrefetchChildNodes(const TXmlNode* node) const {
    const TkxNodeList* list = WrittenList(node, NodeTraits(node));
    if (!list) return;
    const int count = std::min(kChildSpan, list->Count());
    const TkxNodeList::TEntries items = list->Entries();
    for (int i = 0; i < count; ++i) Prefetch(items[i]);
}

void TkxSubNodePrefetcher::PrefetchChildEntries(const TXmlNode* node) const {
    const TkxNodeList* list = WrittenList(node, NodeTraits(node));
    if (!list) return;
    const int count = std::min(kChildSpan, list->Count());
    const TkxNodeList::TEntries items = list->Entries();
    for (int i = 0; i < count; ++i) PrefetchEntries(items[i]);
}

}  // namespace quiddoc
