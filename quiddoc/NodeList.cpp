#include "quiddoc/NodeList.h"

#include <cstdlib>
#include <cstring>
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

TXmlNode* TkxNodeList::NodeAt(int index) const {
    return index >= 0 && index < count_ ? items_[index] : nullptr;
}

TXmlNode* TkxNodeList::FirstOfKind(TkxNodeKind kind) const {
    for (TXmlNode* node : *this)
        if (node->GetKind() == kind) return node;
    return nullptr;
}

int TkxNodeList::IndexOf(const TXmlNode* node) const {
    if (!node) return -1;
    int index = node->listIndex_;
    return index >= 0 && index < count_ && items_[index] == node ? index : -1;
}

void TkxNodeList::CheckIndex(int index, int limit) const {
    if (index < 0 || index > limit) throw EListError(FormatText("List index out of bounds (%d)", index));
}

bool TkxNodeList::InArena(int capacity) { return capacity > 0 && capacity <= kMaxArenaItems; }

void TkxNodeList::FreeItems(TXmlNode** items, int capacity) noexcept {
    if (!items) return;
    if (InArena(capacity)) {
        TkxNodeArena::Free(items, sizeof(TXmlNode*) * static_cast<size_t>(capacity));
    } else {
        std::free(items);
    }
}

void TkxNodeList::Resize(int capacity, const TXmlNode* nearNode) {
    const size_t bytes = sizeof(TXmlNode*) * static_cast<size_t>(capacity);
    TXmlNode** moved = nullptr;
    if (InArena(capacity)) {
        moved = static_cast<TXmlNode**>(TkxNodeArena::Of(nearNode).Allocate(bytes));
    } else if (items_ && !InArena(capacity_)) {
        void* grown = std::realloc(items_, bytes);
        if (!grown) throw std::bad_alloc();
        items_ = static_cast<TXmlNode**>(grown);
        capacity_ = capacity;
        return;
    } else {
        moved = static_cast<TXmlNode**>(std::malloc(bytes));
        if (!moved) throw std::bad_alloc();
    }
    if (count_ > 0) std::memcpy(moved, items_, sizeof(TXmlNode*) * static_cast<size_t>(count_));
    FreeItems(items_, capacity_);
    items_ = moved;
    capacity_ = capacity;
}

void TkxNodeList::Renumber(int from, int to) {
    for (int i = from; i < to; ++i) items_[i]->listIndex_ = i;
}

void TkxNodeList::Place(int index, TXmlNode* node) {
    if (count_ == capacity_) Resize(capacity_ < 4 ? 4 : capacity_ + capacity_ / 2, node);
    std::memmove(items_ + index + 1, items_ + index, sizeof(TXmlNode*) * static_cast<size_t>(count_ - index));
    items_[index] = node;
    node->parent_ = nullptr;  // a holding container sets itself afterwards
    ++count_;
    Renumber(index, count_);
}

int TkxNodeList::Add(std::unique_ptr<TXmlNode> node) {
    if (!node) return -1;
    int index = count_;
    Place(index, node.get());
    node.release();
    return index;
}

void TkxNodeList::Insert(int index, std::unique_ptr<TXmlNode> node) {
    CheckIndex(index, count_);
    if (!node) return;
    Place(index, node.get());
    node.release();
}

void TkxNodeList::Delete(int index) {
    CheckIndex(index, count_ - 1);
    std::unique_ptr<TXmlNode> node = Extract(items_[index]);
}

void TkxNodeList::Remove(TXmlNode* node) {
    std::unique_ptr<TXmlNode> removed = Extract(node);
}

std::unique_ptr<TXmlNode> TkxNodeList::Extract(TXmlNode* node) {
    int index = IndexOf(node);
    if (index < 0) return nullptr;
    std::memmove(items_ + index, items_ + index + 1, sizeof(TXmlNode*) * static_cast<size_t>(count_ - index - 1));
    --count_;
    Renumber(index, count_);
    node->listIndex_ = -1;
    return std::unique_ptr<TXmlNode>(node);
}

void TkxNodeList::Exchange(int index1, int index2) {
    CheckIndex(index1, count_ - 1);
    CheckIndex(index2, count_ - 1);
    std::swap(items_[index1], items_[index2]);
    items_[index1]->listIndex_ = index1;
    items_[index2]->listIndex_ = index2;
}

void TkxNodeList::Clear() {
    if (!items_) return;
    // Sub-trees are freed from an explicit work list: a container's sub-nodes
    // are taken out of it before it is deleted, so deleting never nests.
    std::vector<TXmlNode*> work(items_, items_ + count_);
    FreeItems(items_, capacity_);
    items_ = nullptr;
    count_ = capacity_ = 0;
    while (!work.empty()) {
        TXmlNode* node = work.back();
        work.pop_back();
        if (TkxNodeList* sub = node->SubNodeList(); sub && sub->items_) {
            work.insert(work.end(), sub->items_, sub->items_ + sub->count_);
            FreeItems(sub->items_, sub->capacity_);
            sub->items_ = nullptr;
            sub->count_ = sub->capacity_ = 0;
        }
        delete node;
    }
}

bool TkxNodeList::ClearWithArena(TkxNodeArena& arena) {
    int64_t slots = 0;
    std::vector<TXmlNode**> heapArrays;
    std::vector<const TkxNodeList*> work{this};
    while (!work.empty()) {
        const TkxNodeList* list = work.back();
        work.pop_back();
        if (InArena(list->capacity_)) {
            if (&TkxNodeArena::Of(list->items_) != &arena) return false;
            ++slots;
        } else if (list->items_) {
            heapArrays.push_back(list->items_);
        }
        for (const TXmlNode* node : *list) {
            const uint32_t traits = NodeTraits(node);
            if (!(traits & ntLibraryClass) || &TkxNodeArena::Of(node) != &arena) return false;
            ++slots;
            if (traits & ntContainer) {
                const TkxNodeList* sub = static_cast<const TkxContainerNode*>(node)->TkxContainerNode::SubNodeList();
                if (sub->items_) work.push_back(sub);
            }
        }
    }
    if (slots != arena.LiveSlots()) return false;
    for (TXmlNode** items : heapArrays) std::free(items);
    items_ = nullptr;
    count_ = capacity_ = 0;
    arena.DropAllSlots();
    return true;
}

void TkxNodeList::ShrinkToFit() {
    if (capacity_ == count_) return;
    if (count_ == 0) {
        FreeItems(items_, capacity_);
        items_ = nullptr;
        capacity_ = 0;
        return;
    }
    try {
        Resize(count_, items_[0]);
    } catch (const std::bad_alloc&) {
        // The larger array still serves.
    }
}

void TkxNodeList::Reserve(int capacity, const TXmlNode* nearNode) {
    if (capacity > capacity_) Resize(capacity, nearNode);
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

namespace {

// The sub-node list behind node's sub-node operations when its class is one
// of the library's own with those operations unchanged; otherwise nullptr,
// and known tells whether the node is known to hold no sub-nodes at all.
const TkxNodeList* StockSubNodes(const TXmlNode* node, bool& known) {
    const uint32_t traits = NodeTraits(node);
    known = (traits & (ntExactElement | ntExactAttribute | ntStockText)) != 0;
    return (traits & ntExactElement) ? static_cast<const TkxContainerNode*>(node)->TkxContainerNode::SubNodeList()
                                     : nullptr;
}

}  // namespace

TXmlNode* TkxNodeList::NextInTree(const TXmlNode* node) const {
    if (!node) return nullptr;
    // The library's own classes are stepped through their lists directly;
    // any other class answers through its virtual operations.
    bool known = false;
    if (const TkxNodeList* subNodes = StockSubNodes(node, known)) {
        if (subNodes->count_ > 0) return subNodes->items_[0];
    } else if (!known && node->SubNodeCount() > 0) {
        return node->SubNodeAt(0);
    }
    for (const TXmlNode* current = node; current; current = current->ParentNode()) {
        const TXmlNode* parent = current->ParentNode();
        const TkxNodeList* siblings = parent ? StockSubNodes(parent, known) : nullptr;
        if (siblings && siblings->IndexOf(current) >= 0) {
            const int next = current->listIndex_ + 1;
            if (next < siblings->count_) return siblings->items_[next];
            continue;
        }
        if (current != LastOfLevel(current)) return SiblingAfter(current);
    }
    return nullptr;
}

}  // namespace quiddoc
