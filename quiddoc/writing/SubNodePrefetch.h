// Prefetching for writers that go through an element's sub-nodes in order.
// Writing a node takes a chain of dependent loads (node, then its
// string-table slot, then the entry and its text); done one node at a time,
// each load waits for the one before. The prefetcher runs four stages over
// a sub-node list, each a few nodes further ahead than the next, so the loads
// of many nodes are in flight together and have arrived when the writer
// comes to them:
//   1. the nodes;
//   2. from the nodes: the table entries of the values of stock texts and
//      attributes, and the sub-node arrays of child elements (names are
//      few and repeat, so their entries are in the cache already);
//   3. the sub-nodes of child elements;
//   4. their table entries and arrays, as in stage 2.
// A child element reached by stages 3 and 4 starts its own list with stages
// 1 and 2 done. Prefetching only asks the memory; it changes nothing.
#pragma once

#include <cstdint>

namespace quiddoc {

class TkxElement;
class TkxNodeList;
class TkxSymbolTable;
class TXmlNode;

// How far each stage has gone in one sub-node list.
struct TkxPrefetchProgress {
    int Nodes = 0;
    int Entries = 0;
    int ChildNodes = 0;
    int ChildEntries = 0;
};

class TkxSubNodePrefetcher {
public:
    // Entries are looked up in table (nullptr: stages 2 and 4 only prefetch
    // the sub-node arrays).
    explicit TkxSubNodePrefetcher(const TkxSymbolTable* table) : table_(table) {}

    // Before the writer takes sub-node index of list: each stage moves on to
    // its distance ahead of index.
    void Advance(const TkxNodeList& list, TkxPrefetchProgress& progress, int index) const {
        if (progress.ChildEntries <= index) AdvanceStages(list, progress, index);
    }

    // The starting progress of a child element's list, given the parent's
    // progress and the child's index in the parent's list.
    static TkxPrefetchProgress ChildProgress(const TkxPrefetchProgress& parent, int index, const TkxNodeList& list);

private:
    // Nodes per step; stage k runs (5 - k) steps ahead of the writer. Small,
    // because stages 3 and 4 take up to kChildSpan nodes per node.
    static constexpr int kWindow = 2;
    // Sub-nodes of a child element taken by stages 3 and 4.
    static constexpr int kChildSpan = 24;

    void AdvanceStages(const TkxNodeList& list, TkxPrefetchProgress& progress, int index) const;
    void PrefetchEntries(const TXmlNode* node) const;
    void PrefetchChildNodes(const TXmlNode* node) const;
    void PrefetchChildEntries(const TXmlNode* node) const;

    const TkxSymbolTable* table_;
};

}  // namespace quiddoc
