/*
 * Implements sub-node handling for containers. The list holds head nodes (start-tag content) first
 * and children after, and every insert, delete and detach keeps the packed head count and value
 * index in step with the list positions. Adds go through CheckAdoptable, which refuses a node from
 * another document, or a node that would contain this one, before the list changes. Child counting
 * and lookup skip the head and match containers, or elements only, by node trait.
 */
#include "quiddoc/ContainerNode.h"

#include <utility>

#include "quiddoc/Document.h"
#include "quiddoc/Element.h"
#include "quiddoc/NodeTraits.h"
#include "quiddoc/TextNodes.h"

namespace quiddoc {

QUIDDOC_DEFINE_NODE_CLASS(TkxContainerNode);

namespace {

constexpr const char* kOwnerNotAssigned = "XML owner is not assigned";
constexpr const char* kWouldHoldItself = "cannot add a node under itself or under one of its own descendants";

}  // namespace

int TkxContainerNode::CountChildren(bool elementsOnly) const {
    int count = 0;
    for (int i = HeadCount(), n = SubNodeCount(); i < n; ++i) {
        const TXmlNode* node = SubNodeAt(i);
        // Without elementsOnly any container matches, so ContainerCount also counts elements.
        if (HasNodeTrait(node, elementsOnly ? ntElement : ntContainer)) ++count;
    }
    return count;
}

TXmlNode* TkxContainerNode::NthChild(int index, bool elementsOnly) const {
    if (index < 0) return nullptr;
    const int32_t headCount = HeadCount();
    // A negative head count, possible once it lives in the side table, starts the scan at index 0.
    for (int i = headCount < 0 ? 0 : headCount, n = SubNodeCount(); i < n; ++i) {
        TXmlNode* node = SubNodeAt(i);
        // index-- tests before it decrements: with index 1 the first match makes it 0 and the
        // second match is returned.
        if (HasNodeTrait(node, elementsOnly ? ntElement : ntContainer) && index-- == 0) return node;
    }
    return nullptr;
}

int TkxContainerNode::ContainerCount() const { return CountChildren(false); }
TXmlNode* TkxContainerNode::ContainerAt(int index) const { return NthChild(index, false); }
int TkxContainerNode::ChildElementCount() const { return CountChildren(true); }
TXmlNode* TkxContainerNode::ChildElementAt(int index) const { return NthChild(index, true); }

// Stops at the first container child instead of counting them all.
bool TkxContainerNode::HasSubContainers() const { return NthChild(0, false) != nullptr; }

TkxClosingStyle TkxContainerNode::EffectiveClosingStyle() const {
    const TQuiddoc* document = OwningQuiddoc();
    // A document-wide style other than csUnset overrides the node's own; a node without a document
    // uses its own.
    const TkxClosingStyle forced = document ? document->ClosingStyle() : csUnset;
    return forced != csUnset ? forced : NodeClosingStyle();
}

void TkxContainerNode::ClearContent() {
    subNodes_.Clear();
    // The head count and value index are positions in the list, so they are reset along with it.
    SetHeadCount(0);
    SetValueIndex(-1);
}

void TkxContainerNode::AddAttr(std::unique_ptr<TXmlNode> attribute) {
    if (!attribute || attribute->OwnerDocument() != OwningQuiddoc()) {
        EmitMessage(this, mlFailure, kOwnerNotAssigned);
        return;
    }
    const int32_t headCount = HeadCount();
    // Inserting at the old head count puts the attribute after the last head node and before the
    // first child; InsertSubNode shifts the value index if needed, then the head grows by one.
    InsertSubNode(headCount, std::move(attribute));
    SetHeadCount(headCount + 1);
}

void TkxContainerNode::CheckAdoptable(const TXmlNode& node) const {
    if (node.OwnerDocument() != OwningQuiddoc()) Fail(kOwnerNotAssigned);
    // Only this node itself or a node with sub-nodes can hold this node; the
    // nodes that reading adds are new and empty, so they cost no walk.
    if (&node == this || (node.SubNodeCount() > 0 && HoldsNode(node, *this))) Fail(kWouldHoldItself);
}

int TkxContainerNode::AddSubNode(std::unique_ptr<TXmlNode> node) {
    if (node) CheckAdoptable(*node);
    return AppendMovedSubNode(std::move(node));
}

void TkxContainerNode::InsertSubNode(int index, std::unique_ptr<TXmlNode> node) {
    TXmlNode* added = node.get();
    if (added) CheckAdoptable(*added);
    subNodes_.Insert(index, std::move(node));
    if (!added) return;
    added->SetParentNode(this);
    // An insert at or before the value node pushes it one slot on: value index 3, insert at 2,
    // gives 4. An insert after it leaves it unchanged.
    if (const int32_t valueIndex = ValueIndex(); valueIndex >= 0 && index <= valueIndex) SetValueIndex(valueIndex + 1);
}

void TkxContainerNode::ForgetSubNodeAt(int index) {
    // A removal inside the head shrinks the head; removing the value node clears the value index,
    // and removing a node before it moves the index back by one.
    if (const int32_t headCount = HeadCount(); index < headCount) SetHeadCount(headCount - 1);
    const int32_t valueIndex = ValueIndex();
    if (index == valueIndex)
        SetValueIndex(-1);
    else if (index < valueIndex)
        SetValueIndex(valueIndex - 1);
}

void TkxContainerNode::DeleteSubNode(int index) {
    subNodes_.Delete(index);
    ForgetSubNodeAt(index);
}

std::unique_ptr<TXmlNode> TkxContainerNode::DetachSubNode(TXmlNode* node) {
    int index = subNodes_.IndexOf(node);
    if (index < 0) return nullptr;
    std::unique_ptr<TXmlNode> detached = subNodes_.Extract(node);
    // A detached node has no parent: a kept link would outlive this node.
    detached->SetParentNode(nullptr);
    // Uses the index found before extraction, because the node is gone from the list afterwards.
    ForgetSubNodeAt(index);
    return detached;
}

// Exchanges the entries only; the head count and value index are not touched.
void TkxContainerNode::SwapSubNodes(int index1, int index2) { subNodes_.Exchange(index1, index2); }

void TkxContainerNode::DeleteAllSubNodes() {
    // Deletes from the last index down so the indices still to come stay valid; the resets
    // afterwards leave head count 0 and no value node.
    for (int i = SubNodeCount() - 1; i >= 0; --i) DeleteSubNode(i);
    SetHeadCount(0);
    SetValueIndex(-1);
}

TXmlNode* TkxContainerNode::SubNodeAfter(const TXmlNode* node) const {
    // A lookup: a node that is not a sub-node of this one has no successor here.
    int index = subNodes_.IndexOf(node);
    return index < 0 ? nullptr : subNodes_.NodeAt(index + 1);
}

TXmlNode* TkxContainerNode::FirstSubNodeOfKind(TkxNodeKind kind) const { return subNodes_.FirstOfKind(kind); }

// CopyOwnFields casts the source to TkxContainerNode; this test admits only containers.
bool TkxContainerNode::AcceptsCopyFrom(const TXmlNode& source) const { return IsContainerNode(&source); }

bool IsContainerNode(const TXmlNode* node) { return HasNodeTrait(node, ntContainer); }

bool IsElementNode(const TXmlNode* node) { return HasNodeTrait(node, ntElement); }

bool IsCharDataNode(const TXmlNode* node) { return HasNodeTrait(node, ntCharData); }

void TkxContainerNode::CopyOwnFields(const TXmlNode& source) {
    const auto& container = static_cast<const TkxContainerNode&>(source);
    // Copied as plain numbers; they match this node's list only if its sub-nodes stand at the same
    // positions as the source's.
    SetHeadCount(container.HeadCount());
    SetValueIndex(container.ValueIndex());
}

}  // namespace quiddoc
