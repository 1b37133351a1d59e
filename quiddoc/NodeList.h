// The owning, ordered node list of containers and of the document's top
// level, with document-order traversal. The list itself is one pointer: the
// count and the capacity stand in front of the entry array, which exists
// only once the list has held a node. The array grows by half (at least to
// 4) and is cut to the count by ShrinkToFit; arrays of up to kMaxArenaItems
// entries live in the node arena beside the nodes.
//
// An entry takes 4 bytes while every node of the list lies within 16 GiB of
// the list itself (the nodes of a container in its document's arena): it is
// the node's distance from the list in 8-byte steps, nodes and lists being
// 8-byte aligned. A list that is given a node further away (a node on the
// stack under a list in the arena, the document's own list) turns into an
// array of plain pointers until its array is freed (cleared, or cut to
// nothing).
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

#include "platform/UniquePtr.h"
#include "quiddoc/NodeArena.h"
#include "quiddoc/NodeKind.h"
#include "quiddoc/XmlNode.h"

namespace quiddoc {

class TXmlNode;
class TkxNodeArena;

class TkxNodeList {
    struct TItems;

public:
    // With its header, the largest arena array of pointers takes 1 KiB, the
    // largest slot size that the arena reuses.
    static constexpr int kMaxArenaItems = 127;

    // The entries of a list in place, for loops that read them by index; it
    // stays valid until the list changes.
    class TEntries {
    public:
        TEntries() = default;
        TXmlNode* operator[](int index) const {
            return wide_ ? static_cast<TXmlNode* const*>(array_)[index]
                         : NodeAtOffset(base_, static_cast<const int32_t*>(array_)[index]);
        }
        // Where the entries lie (for prefetching); nullptr for no entries.
        const void* Address() const { return array_; }

    private:
        friend class TkxNodeList;
        TEntries(const void* array, uintptr_t base, bool wide) : array_(array), base_(base), wide_(wide) {}

        const void* array_ = nullptr;
        uintptr_t base_ = 0;
        bool wide_ = false;
    };

    // A forward iterator over the nodes (for range loops).
    class TIterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = TXmlNode*;
        using difference_type = std::ptrdiff_t;
        using pointer = TXmlNode* const*;
        using reference = TXmlNode*;

        TIterator() = default;
        TXmlNode* operator*() const { return entries_[index_]; }
        TIterator& operator++() {
            ++index_;
            return *this;
        }
        TIterator operator++(int) {
            TIterator before = *this;
            ++index_;
            return before;
        }
        bool operator==(const TIterator& other) const { return index_ == other.index_; }
        bool operator!=(const TIterator& other) const { return index_ != other.index_; }

    private:
        friend class TkxNodeList;
        TIterator(TEntries entries, int index) : entries_(entries), index_(index) {}

        TEntries entries_;
        int index_ = 0;
    };

    TkxNodeList() = default;
    // Frees every node with its sub-tree, without recursing per nesting level.
    ~TkxNodeList();
    TkxNodeList(const TkxNodeList&) = delete;
    TkxNodeList& operator=(const TkxNodeList&) = delete;

    int Count() const { return items_ ? items_->Count : 0; }
    int Capacity() const { return items_ ? items_->Capacity() : 0; }

    // The node at index; nullptr outside 0..Count-1 (never fails).
    TXmlNode* NodeAt(int index) const {
        return index >= 0 && index < Count() ? EntryAt(items_, index) : nullptr;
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
        TkxNodeArena::NoteTreeChange();
        const int index = Count();
        Place(index, added);
        node.release();
        return index;
    }
    // Add for a loader that fills its own document's tree with nodes just
    // made for that document: no other tree changes (TkxNodeArena). The
    // node's parent link is set to parent, the container holding the list.
    void AddLoaded(std::unique_ptr<TXmlNode> node, TXmlNode* parent) {
        Place(Count(), node.get(), parent);
        node.release();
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
    // Clear in one step for the document's own list when arena is sealed
    // (see TkxNodeArena): drops the arena; false, changing nothing, otherwise.
    bool DropWithSealedArena(TkxNodeArena& arena);
    // Releases the spare capacity (capacity becomes the count).
    void ShrinkToFit();
    // Grows the capacity to at least capacity entries at once, for a list
    // whose length is known before its nodes come; nearNode is a node of the
    // arena that a small array is cut from.
    void Reserve(int capacity, const TXmlNode* nearNode);
    // Whether the entries are plain pointers (some node lies too far from
    // the list for the short form).
    bool HoldsPointers() const { return items_ && items_->Wide(); }
    // Reserve for a loader that fills its own document's tree. A loader
    // reserves once, before the first entry: a small array is cut from the
    // arena with nothing to move.
    void ReserveForLoad(int capacity, const TXmlNode* nearNode) {
        if (capacity <= Capacity()) return;
        if (!items_) {
            items_ = AllocateItems(capacity, false, nearNode);
            return;
        }
        Resize(capacity, nearNode);
    }

    // Document-order traversal. SiblingAfter fails with "index must be >= 0"
    // for a node without parent that is not in this list.
    TXmlNode* SiblingAfter(const TXmlNode* node) const;
    TXmlNode* LastOfLevel(const TXmlNode* node) const;
    // Pre-order successor: first sub-node, else the next sibling of the node
    // or of its nearest ancestor that has one; nullptr after the last node.
    TXmlNode* NextInTree(const TXmlNode* node) const;

    TEntries Entries() const { return items_ ? EntriesOf(items_) : TEntries(); }
    TIterator begin() const { return TIterator(Entries(), 0); }
    TIterator end() const { return TIterator(Entries(), Count()); }

private:
    // The entry array with its count and capacity in front of it; the top
    // bit of the capacity word marks an array of pointers.
    struct TItems {
        int32_t Count;
        uint32_t CapacityAndForm;
        int Capacity() const { return static_cast<int>(CapacityAndForm & ~kWideForm); }
        bool Wide() const { return (CapacityAndForm & kWideForm) != 0; }
        int32_t* Offsets() { return reinterpret_cast<int32_t*>(this + 1); }
        TXmlNode** Pointers() { return reinterpret_cast<TXmlNode**>(this + 1); }
    };
    static_assert(sizeof(TItems) % alignof(TXmlNode*) == 0);
    static constexpr uint32_t kWideForm = uint32_t{1} << 31;

    static TXmlNode* NodeAtOffset(uintptr_t base, int32_t offset) {
        return reinterpret_cast<TXmlNode*>(base + static_cast<uintptr_t>(static_cast<intptr_t>(offset) * 8));
    }
    uintptr_t Base() const { return reinterpret_cast<uintptr_t>(this); }
    // The short entry of node; false when it lies too far from the list.
    bool OffsetOf(const TXmlNode* node, int32_t& offset) const {
        const intptr_t distance = reinterpret_cast<intptr_t>(node) - static_cast<intptr_t>(Base());
        offset = static_cast<int32_t>(distance >> 3);
        return static_cast<intptr_t>(offset) * 8 == distance;
    }
    TXmlNode* EntryAt(TItems* items, int index) const {
        return items->Wide() ? items->Pointers()[index] : NodeAtOffset(Base(), items->Offsets()[index]);
    }
    TEntries EntriesOf(TItems* items) const { return TEntries(items + 1, Base(), items->Wide()); }

    void CheckIndex(int index, int limit) const;
    // Empty storage for capacity entries, of pointers when wide: small arrays
    // come from the node arena that holds nearNode (the shared arena for a
    // node in none), larger ones from the C heap; which one follows from the
    // capacity alone. Inline for the common case, a small array beside an
    // arena node.
    static TItems* AllocateItems(int capacity, bool wide, const TXmlNode* nearNode) {
        void* storage;
        if (InArena(capacity) && nearNode->parent_.Store() == TkxOwnerStore::BlockHeader)
            storage = TkxNodeArena::Of(nearNode).AllocateForTree(BytesFor(capacity, wide));
        else
            storage = AllocateItemsElsewhere(capacity, wide, nearNode);
        auto* items = static_cast<TItems*>(storage);
        items->Count = 0;
        items->CapacityAndForm = static_cast<uint32_t>(capacity) | (wide ? kWideForm : 0);
        return items;
    }
    // The storage of AllocateItems for any other array.
    static void* AllocateItemsElsewhere(int capacity, bool wide, const TXmlNode* nearNode);
    // Moves the entries to storage for capacity (not below Count) entries
    // of the same form.
    void Resize(int capacity, const TXmlNode* nearNode);
    // Turns the short entries into pointers, in storage for capacity entries.
    void Widen(int capacity, const TXmlNode* nearNode);
    static bool InArena(int capacity) { return capacity > 0 && capacity <= kMaxArenaItems; }
    static size_t BytesFor(int capacity, bool wide) {
        return sizeof(TItems) + (wide ? sizeof(TXmlNode*) : sizeof(int32_t)) * static_cast<size_t>(capacity);
    }
    static void FreeItems(TItems* items) noexcept;
    // Takes the whole array out of the list, which is left empty.
    TItems* TakeItems() noexcept;
    void Renumber(int from, int to);
    // Puts node at index 0..Count with its parent link set to parent (a
    // holding container that is not known here sets itself afterwards).
    void Place(int index, TXmlNode* node, TXmlNode* parent = nullptr) {
        int32_t offset;
        // The capacity word reads as negative for an array of pointers.
        if (items_ && index == items_->Count && index < static_cast<int32_t>(items_->CapacityAndForm) &&
            OffsetOf(node, offset)) {
            items_->Offsets()[index] = offset;
            node->parent_ = parent;
            node->listIndex_ = index;
            items_->Count = index + 1;
            return;
        }
        PlaceShifting(index, node, parent);
    }
    // Place when entries shift, the array grows or changes form.
    void PlaceShifting(int index, TXmlNode* node, TXmlNode* parent);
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
    // Stores node as the entry at index of the current array.
    void SetEntry(int index, TXmlNode* node);

    TItems* items_ = nullptr;
};

}  // namespace quiddoc
