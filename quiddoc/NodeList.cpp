/*
 * Manages a node list whose entry array holds either 32-bit offsets from the list's base or, once
 * some node lies too far, full pointers. The array lives in an arena slot or on the C heap
 * according to its capacity. Insertion and extraction shift entries and keep each node's
 * listIndex_ equal to its position; IndexOf and the walk helpers check that hint before trusting
 * it. Every change that could void a sealed arena's tree calls NoteTreeChange first. Clear frees
 * sub-trees iteratively, while ClearWithArena and DropWithSealedArena discard a whole arena at
 * once when the tree is shown to fill it.
 */
#include "quiddoc/NodeList.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <utility>
#include <vector>

#include "platform/Exceptions.h"
#include "platform/Format.h"
#include "quiddoc/ContainerNode.h"
#include "quiddoc/NodeArena.h"
#include "quiddoc/NodeTraits.h"
#include "quiddoc/XmlNode.h"

namespace quiddoc {

TkxNodeList::~TkxNodeList() { Clear(); }

TXmlNode* TkxNodeList::FirstOfKind(TkxNodeKind kind) const {
    for (TXmlNode* node : *this)
        if (node->GetKind() == kind) return node;
    return nullptr;
}

int TkxNodeList::IndexOf(const TXmlNode* node) const {
    if (!node) return -1;
    int index = node->listIndex_;
    // listIndex_ is only a hint: a null node, a node of another list or a stale index fails the
    // entry check and gives -1.
    return index >= 0 && index < Count() && EntryAt(items_, index) == node ? index : -1;
}

void TkxNodeList::CheckIndex(int index, int limit) const {
    // limit is inclusive: Insert passes Count so that appending is allowed, while Delete and
    // Exchange pass Count - 1.
    if (index < 0 || index > limit) throw EListError(FormatText("List index out of bounds (%d)", index));
}

inline void TkxNodeList::FreeItems(TItems* items) noexcept {
    if (!items) return;
    // The capacity alone tells where an array lives, so no record is kept; an arena array is freed
    // with the size recomputed from its capacity and form.
    if (InArena(items->Capacity())) {
        TkxNodeArena::Free(items, BytesFor(items->Capacity(), items->Wide()));
    } else {
        TkxNodeArena::NoteTreeChange();  // a sealed arena may have adopted it
        std::free(items);
    }
}

TkxNodeList::TItems* TkxNodeList::TakeItems() noexcept { return std::exchange(items_, nullptr); }

void* TkxNodeList::AllocateItemsElsewhere(int capacity, bool wide, const TXmlNode* nearNode) {
    const size_t bytes = BytesFor(capacity, wide);
    if (InArena(capacity)) {
        // A node from a program's own operator new lies in no arena.
        TkxNodeArena& arena = nearNode->parent_.Store() == TkxOwnerStore::SideTable ? TkxNodeArena::Shared()
                                                                                   : TkxNodeArena::Of(nearNode);
        return arena.AllocateForTree(bytes);
    }
    // Large arrays come from the C heap; one for a node in an arena is adopted so that dropping a
    // sealed arena frees it too, and it is freed here if adopting throws.
    void* items = std::malloc(bytes);
    if (!items) throw std::bad_alloc();
    if (nearNode->parent_.Store() == TkxOwnerStore::BlockHeader) {
        try {
            TkxNodeArena::Of(nearNode).AdoptHeapArray(items);
        } catch (...) {
            std::free(items);
            throw;
        }
    }
    return items;
}

void TkxNodeList::Resize(int capacity, const TXmlNode* nearNode) {
    const bool wide = HoldsPointers();
    // A heap array that stays on the heap is resized in place by realloc, keeping count and form;
    // any other move copies into a fresh array.
    if (!InArena(capacity) && items_ && !InArena(items_->Capacity())) {
        TkxNodeArena::NoteTreeChange();  // a sealed arena may have adopted it
        void* grown = std::realloc(items_, BytesFor(capacity, wide));
        if (!grown) throw std::bad_alloc();
        items_ = static_cast<TItems*>(grown);
        items_->CapacityAndForm = static_cast<uint32_t>(capacity) | (wide ? kWideForm : 0);
        return;
    }
    TItems* moved = AllocateItems(capacity, wide, nearNode);
    const int count = Count();
    moved->Count = count;
    if (count > 0) std::memcpy(moved + 1, items_ + 1, BytesFor(count, wide) - sizeof(TItems));
    FreeItems(items_);
    items_ = moved;
}

void TkxNodeList::Widen(int capacity, const TXmlNode* nearNode) {
    TItems* moved = AllocateItems(capacity, true, nearNode);
    const int count = Count();
    moved->Count = count;
    // The new array is wide, so each narrow offset is turned into its node pointer one by one.
    for (int i = 0; i < count; ++i) moved->Pointers()[i] = NodeAtOffset(Base(), items_->Offsets()[i]);
    FreeItems(items_);
    items_ = moved;
}

void TkxNodeList::SetEntry(int index, TXmlNode* node) {
    if (items_->Wide()) {
        items_->Pointers()[index] = node;
    } else {
        // OffsetOf writes the narrow entry itself; its result is ignored because PlaceShifting
        // checks that the node fits first, and Exchange only swaps nodes the array already holds.
        [[maybe_unused]] const bool near = OffsetOf(node, items_->Offsets()[index]);
    }
}

void TkxNodeList::Renumber(int from, int to) {
    const TEntries entries = EntriesOf(items_);
    for (int i = from; i < to; ++i) entries[i]->listIndex_ = i;
}

void TkxNodeList::PlaceShifting(int index, TXmlNode* node, TXmlNode* parent) {
    const int count = Count();
    int capacity = Capacity();
    if (count == capacity) {
        if (count == std::numeric_limits<int32_t>::max()) throw std::bad_alloc();
        // Growth is to 4 for a short list, else by half: a count of 4 gives 6, and 6 gives 9; the
        // 64-bit sum is capped at INT32_MAX, and a full list already at INT32_MAX throws.
        const int64_t grown = count < 4 ? 4 : count + int64_t{count} / 2;
        capacity = static_cast<int>(std::min<int64_t>(grown, std::numeric_limits<int32_t>::max()));
    }
    int32_t offset;
    // A node whose offset does not fit in 32 bits forces the wide form at the new capacity;
    // otherwise the array is resized only when it is full.
    if (!HoldsPointers() && !OffsetOf(node, offset)) {
        Widen(capacity, node);
    } else if (capacity != Capacity()) {
        Resize(capacity, node);
    }
    const bool wide = items_->Wide();
    if (index < count) {
        const size_t entrySize = wide ? sizeof(TXmlNode*) : sizeof(int32_t);
        char* entries = reinterpret_cast<char*>(items_ + 1);
        std::memmove(entries + (index + 1) * entrySize, entries + index * entrySize,
                     entrySize * static_cast<size_t>(count - index));
    }
    SetEntry(index, node);
    node->parent_ = parent;
    items_->Count = count + 1;
    // Every entry from index to the new end has moved, so its listIndex_ is rewritten: inserting
    // at 2 into a list of 5 renumbers entries 2 to 5.
    Renumber(index, count + 1);
}

void TkxNodeList::Insert(int index, std::unique_ptr<TXmlNode> node) {
    CheckIndex(index, Count());
    if (!node) return;
    // Insert is not a loader path, so every sealed arena is unsealed before the node is placed.
    TkxNodeArena::NoteTreeChange();
    // The list takes ownership only after Place returns; if growth throws, the unique_ptr still
    // frees the node.
    Place(index, node.get());
    node.release();
}

void TkxNodeList::Delete(int index) {
    CheckIndex(index, Count() - 1);
    std::unique_ptr<TXmlNode> node = Extract(EntryAt(items_, index));
}

void TkxNodeList::Remove(TXmlNode* node) {
    std::unique_ptr<TXmlNode> removed = Extract(node);
}

std::unique_ptr<TXmlNode> TkxNodeList::Extract(TXmlNode* node) {
    int index = IndexOf(node);
    if (index < 0) return nullptr;
    TkxNodeArena::NoteTreeChange();  // the node lives on outside the tree
    const size_t entrySize = items_->Wide() ? sizeof(TXmlNode*) : sizeof(int32_t);
    char* entries = reinterpret_cast<char*>(items_ + 1);
    const int count = --items_->Count;
    // Count is lowered first, so count - index is the number of entries after the removed one:
    // removing index 1 of 4 moves 2 entries.
    std::memmove(entries + index * entrySize, entries + (index + 1) * entrySize,
                 entrySize * static_cast<size_t>(count - index));
    Renumber(index, count);
    node->listIndex_ = -1;
    return std::unique_ptr<TXmlNode>(node);
}

void TkxNodeList::Exchange(int index1, int index2) {
    CheckIndex(index1, Count() - 1);
    CheckIndex(index2, Count() - 1);
    TXmlNode* first = EntryAt(items_, index1);
    TXmlNode* second = EntryAt(items_, index2);
    SetEntry(index1, second);
    SetEntry(index2, first);
    second->listIndex_ = index1;
    first->listIndex_ = index2;
}

void TkxNodeList::Clear() {
    if (!items_) return;
    // Sub-trees are freed from an explicit work list: a container's sub-nodes
    // are taken out of it before it is deleted, so deleting never nests.
    std::vector<TXmlNode*> work(begin(), end());
    FreeItems(TakeItems());
    while (!work.empty()) {
        TXmlNode* node = work.back();
        work.pop_back();
        if (TkxNodeList* sub = node->SubNodeList()) {
            if (sub->items_) {
                work.insert(work.end(), sub->begin(), sub->end());
                FreeItems(sub->TakeItems());
            }
        }
        delete node;
    }
}

namespace {

// The traits of the last few classes met, by the node's virtual table: a
// tree has nodes of a handful of classes.
class TRecentClassTraits {
public:
    uint32_t Of(const TXmlNode* node) {
        const void* table = *reinterpret_cast<const void* const*>(node);
        for (const TEntry& entry : entries_)
            if (entry.Table == table) return entry.Traits;
        const uint32_t traits = NodeTraits(node);
        entries_[next_] = {table, traits};
        next_ = (next_ + 1) % kEntries;
        return traits;
    }

private:
    static constexpr int kEntries = 4;
    struct TEntry {
        const void* Table = nullptr;
        uint32_t Traits = 0;
    };
    TEntry entries_[kEntries];
    int next_ = 0;
};

}  // namespace

bool TkxNodeList::ClearWithArena(TkxNodeArena& arena) {
    // Counts every arena slot reached, meaning each arena array plus each admitted node; it must
    // equal the arena's live count, or something outside this tree lives in the arena.
    int64_t slots = 0;
    std::vector<TItems*> heapArrays;
    std::vector<const TkxNodeList*> work{this};
    TRecentClassTraits classTraits;
    // Admits a node only if it is of a library class, keeps its owner in its block header and lies
    // in this arena; a container's non-empty sub-list is queued as it is admitted.
    const auto admits = [&arena, &work, &classTraits](const TXmlNode* node) {
        const uint32_t traits = classTraits.Of(node);
        // A node whose owner sits in the side table needs its destructor.
        if (!(traits & ntLibraryClass) || node->parent_.Store() != TkxOwnerStore::BlockHeader ||
            &TkxNodeArena::Of(node) != &arena)
            return false;
        if (traits & ntContainer) {
            const TkxNodeList* sub = static_cast<const TkxContainerNode*>(node)->TkxContainerNode::SubNodeList();
            if (sub->items_) work.push_back(sub);
        }
        return true;
    };
    while (!work.empty()) {
        const TkxNodeList* list = work.back();
        work.pop_back();
        TItems* const items = list->items_;
        if (!items) continue;  // the document's own list may be empty
        if (InArena(items->Capacity())) {
            if (&TkxNodeArena::Of(items) != &arena) return false;
            ++slots;
        } else {
            heapArrays.push_back(items);
        }
        slots += items->Count;
        if (items->Wide()) {
            for (int i = 0; i < items->Count; ++i)
                if (!admits(items->Pointers()[i])) return false;
        } else {
            for (int i = 0; i < items->Count; ++i)
                if (!admits(NodeAtOffset(list->Base(), items->Offsets()[i]))) return false;
        }
    }
    // On a mismatch nothing has been freed yet and false is returned.
    if (slots != arena.LiveSlots()) return false;
    // DropAllSlots discards only arena memory and runs no destructor, so the heap arrays found in
    // the walk are freed here.
    for (TItems* items : heapArrays) std::free(items);
    items_ = nullptr;
    arena.DropAllSlots();
    return true;
}

bool TkxNodeList::DropWithSealedArena(TkxNodeArena& arena) {
    if (ReferencePathsForced()) return false;
    // The arena was sealed when it held nothing, so this list may hold what
    // came before: an array or nodes from elsewhere.
    const bool heapArray = items_ && !InArena(items_->Capacity());
    // An arena array must lie in this arena; a heap array goes to DropSealed, which frees it
    // unless it was adopted, and so already freed there.
    if (items_ && !heapArray && &TkxNodeArena::Of(items_) != &arena) return false;
    // Only the top-level entries are checked; the seal stands for the nodes below them.
    for (const TXmlNode* node : *this)
        if (node->parent_.Store() != TkxOwnerStore::BlockHeader || &TkxNodeArena::Of(node) != &arena) return false;
    if (!arena.DropSealed(heapArray ? items_ : nullptr)) return false;
    items_ = nullptr;
    return true;
}

void TkxNodeList::ShrinkToFit() {
    const int count = Count();
    if (count == Capacity()) return;
    if (count == 0) {
        FreeItems(TakeItems());
        return;
    }
    try {
        Resize(count, EntryAt(items_, 0));
    } catch (const std::bad_alloc&) {
        // The larger array still serves.
    }
}

void TkxNodeList::Reserve(int capacity, const TXmlNode* nearNode) {
    TkxNodeArena::NoteTreeChange();  // the array may go to an arena of another tree
    ReserveForLoad(capacity, nearNode);
}

TXmlNode* TkxNodeList::SiblingAfter(const TXmlNode* node) const {
    if (const TXmlNode* parent = node->ParentNode())
        return parent->SubNodeAt(parent->IndexOfSubNode(node) + 1);
    int index = IndexOf(node);
    if (index < 0) throw EQuiddocError("index must be >= 0");
    return NodeAt(index + 1);
}

TXmlNode* TkxNodeList::LastOfLevel(const TXmlNode* node) const {
    if (!node) return nullptr;
    if (const TXmlNode* parent = node->ParentNode()) return parent->SubNodeAt(parent->SubNodeCount() - 1);
    return LastItem();
}

bool TkxNodeList::NextInStockParent(const TXmlNode* parent, const TXmlNode* node, TXmlNode*& next) {
    // The entry at the node's own index is the node unless a list of
    // another class holds it.
    if (!(NodeTraits(parent) & ntExactElement)) return false;
    const TkxNodeList* siblings = static_cast<const TkxContainerNode*>(parent)->TkxContainerNode::SubNodeList();
    TItems* const items = siblings->items_;
    const auto index = static_cast<uint32_t>(node->listIndex_);  // -1 fails the bound below
    if (!items || index >= static_cast<uint32_t>(items->Count)) return false;
    if (items->Wide()) {
        // A stale listIndex_ that points at another node sends the caller to the general walk.
        if (items->Pointers()[index] != node) return false;
        next = index + 1 < static_cast<uint32_t>(items->Count) ? items->Pointers()[index + 1] : nullptr;
        return true;
    }
    const int32_t* offsets = items->Offsets();
    if (NodeAtOffset(siblings->Base(), offsets[index]) != node) return false;
    next = index + 1 < static_cast<uint32_t>(items->Count) ? NodeAtOffset(siblings->Base(), offsets[index + 1]) : nullptr;
    return true;
}

TXmlNode* TkxNodeList::NextInTree(const TXmlNode* node) const {
    // The steps between the library's own nodes make no call, so the walk
    // pays no frame for them: into an element's first sub-node, or on to the
    // entry after the node in its parent element's list, climbing while it
    // is the last. Any other step is left to the general forms.
    const uint32_t traits = NodeTraits(node);
    // An exact element with sub-nodes steps into its first one; an empty element, an exact
    // attribute and stock text fall through to the climb.
    if (traits & ntExactElement) {
        if (TXmlNode* first = static_cast<const TkxContainerNode*>(node)->TkxContainerNode::SubNodeList()->FirstItem())
            return first;
    } else if (!(traits & (ntExactAttribute | ntStockText))) {
        return NextInTreeOfAnyClass(node);
    }
    for (const TXmlNode* current = node;;) {
        const TXmlNode* parent = current->ParentNode();
        TXmlNode* next;
        // A parent of any other class hands the rest of the climb to NextAfterSubTree.
        if (!NextInStockParent(parent, current, next)) return NextAfterSubTree(current);
        if (next) return next;
        current = parent;
    }
}

// Kept out of line so that NextInTree's fast path stays small; a node with sub-nodes steps into
// the first, and any other node moves past its sub-tree.
[[gnu::noinline]] TXmlNode* TkxNodeList::NextInTreeOfAnyClass(const TXmlNode* node) const {
    if (!node) return nullptr;
    if (node->SubNodeCount() > 0) return node->SubNodeAt(0);
    return NextAfterSubTree(node);
}

[[gnu::noinline]] TXmlNode* TkxNodeList::NextAfterSubTree(const TXmlNode* node) const {
    for (const TXmlNode* current = node; current;) {
        const TXmlNode* parent = current->ParentNode();
        TXmlNode* next;
        if (NextInStockParent(parent, current, next)) {
            if (next) return next;
        } else if (current != LastOfLevel(current)) {
            return SiblingAfter(current);
        }
        current = parent;
    }
    // The climb passed a node with no parent, so nothing follows in document order.
    return nullptr;
}

}  // namespace quiddoc
