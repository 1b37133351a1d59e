// The owning, ordered node list of containers and of the document's top
// level, with document-order traversal. The list itself is one pointer: the
// count and the capacity stand in front of the entry array, which exists
// only once the list has held a node. The array grows by half (at least to
// 4) and is cut to the count by ShrinkToFit; arrays of up to kMaxArenaItems
// entries live in the node arena beside the nodes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/UniquePtr.h"
#include "quiddoc/NodeKind.h"
#include "quiddoc/XmlNode.h"

namespace quiddoc {

class TXmlNode;
class TkxNodeArena;

class TkxNodeList {
public:
    // With its header, the largest arena array takes 1 KiB, the largest
    // slot size that the arena reuses.
    static constexpr int kMaxArenaItems = 127;

    TkxNodeList() = default;
    // Frees every node with its sub-tree, without recursing per nesting level.
    ~TkxNodeList();
    TkxNodeList(const TkxNodeList&) = delete;
    TkxNodeList& operator=(const TkxNodeList&) = delete;

    int Count() const { return items_ ? items_->Count : 0; }
    int Capacity() const { return items_ ? items_->Capacity : 0; }

    // The node at index; nullptr outside 0..Count-1 (never fails).
    TXmlNode* NodeAt(int index) const {
        return index >= 0 && index < Count() ? items_->Entries()[index] : nullptr;
    }
    TXmlNode* FirstItem() const { return NodeAt(0); }
    TXmlNode* LastItem() const { return NodeAt(Count() - 1); }
    // The first entry (not looking into sub-nodes) whose GetKind is kind.
    TXmlNode* FirstOfKind(TkxNodeKind kind) const;
    // Index of node in this list, -1 when absent. Constant time.
    int IndexOf(const TXmlNode* node) const;

    // Appends node and answers its index; -1 (nothing added) for no node.
    int Add(std::unique_ptr<TXmlNode> node) {
        TXmlNode* added = node.get();
        if (!added) return -1;
        const int index = Count();
        Place(index, added);
        node.release();
        return index;
    }
    // Inserts at index 0..Count; EListError "List index out of bounds (%d)"
    // otherwise (the node is then freed). No node: nothing happens.
    void Insert(int index, std::unique_ptr<TXmlNode> node);
    // Removes and frees the entry at index; EListError outside the list.
    void Delete(int index);
    // Frees node when it is in the list.
    void Remove(TXmlNode* node);
    // Takes node out without freeing it; nullptr when absent.
    std::unique_ptr<TXmlNode> Extract(TXmlNode* node);
    // Exchanges two entries; EListError when either index is outside.
    void Exchange(int index1, int index2);
    // Frees every node.
    void Clear();
    // Clear in one step for a tree that fills arena alone: when every node
    // below is of a library class and held in arena, and the arena holds
    // nothing else (no node taken out of the tree lives on), the whole arena
    // is dropped at once. Answers false, changing nothing, otherwise.
    bool ClearWithArena(TkxNodeArena& arena);
    // Releases the spare capacity (capacity becomes the count).
    void ShrinkToFit();
    // Grows the capacity to at least capacity entries at once, for a list
    // whose length is known before its nodes come; nearNode is a node of the
    // arena that a small array is cut from.
    void Reserve(int capacity, const TXmlNode* nearNode);

    // Document-order traversal. SiblingAfter fails with "index must be >= 0"
    // for a node without parent that is not in this list.
    TXmlNode* SiblingAfter(const TXmlNode* node) const;
    TXmlNode* LastOfLevel(const TXmlNode* node) const;
    // Pre-order successor: first sub-node, else the next sibling of the node
    // or of its nearest ancestor that has one; nullptr after the last node.
    TXmlNode* NextInTree(const TXmlNode* node) const;

    TXmlNode* const* begin() const { return items_ ? items_->Entries() : nullptr; }
    TXmlNode* const* end() const { return items_ ? items_->Entries() + items_->Count : nullptr; }

private:
    // The entry array with its count and capacity in front of it.
    struct TItems {
        int32_t Count;
        int32_t Capacity;
        TXmlNode** Entries() { return reinterpret_cast<TXmlNode**>(this + 1); }
    };
    static_assert(sizeof(TItems) % alignof(TXmlNode*) == 0);

    void CheckIndex(int index, int limit) const;
    // Moves the entries to storage for capacity (not below Count) entries.
    // Small arrays come from the node arena that holds nearNode, larger ones
    // from the C heap; which one follows from the capacity alone.
    void Resize(int capacity, const TXmlNode* nearNode);
    static bool InArena(int capacity) { return capacity > 0 && capacity <= kMaxArenaItems; }
    static size_t BytesFor(int capacity) {
        return sizeof(TItems) + sizeof(TXmlNode*) * static_cast<size_t>(capacity);
    }
    static void FreeItems(TItems* items) noexcept;
    // Takes the whole array out of the list, which is left empty.
    TItems* TakeItems() noexcept;
    void Renumber(int from, int to);
    // Puts node at index 0..Count; its parent link is cleared (the holding
    // container sets itself afterwards).
    void Place(int index, TXmlNode* node) {
        if (items_ && index == items_->Count && index < items_->Capacity) {
            items_->Entries()[index] = node;
            node->parent_ = nullptr;
            node->listIndex_ = index;
            items_->Count = index + 1;
            return;
        }
        PlaceShifting(index, node);
    }
    // Place when entries shift or the array grows.
    void PlaceShifting(int index, TXmlNode* node);
    // When parent is exactly a TkxElement whose list holds node at node's
    // own index: true, with the entry after node in next (nullptr after the
    // last). False for any other parent, nullptr included.
    static bool NextInStockParent(const TXmlNode* parent, const TXmlNode* node, TXmlNode*& next);
    // NextInTree for a node of a class other than the library's own, or
    // nullptr.
    TXmlNode* NextInTreeOfAnyClass(const TXmlNode* node) const;
    // The successor of node's last descendant: the next sibling of node or
    // of its nearest ancestor that has one.
    TXmlNode* NextAfterSubTree(const TXmlNode* node) const;

    TItems* items_ = nullptr;
};

}  // namespace quiddoc
