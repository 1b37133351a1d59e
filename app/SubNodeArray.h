// The sub-nodes of a node for a loop over all of them: read straight from
// the list where the node's class is the library's own element, through the
// virtual operations for any other class.
#pragma once

#include "quiddoc/ContainerNode.h"
#include "quiddoc/NodeTraits.h"

namespace quiddoc {

class TSubNodeArray {
public:
    explicit TSubNodeArray(const TXmlNode& node) : node_(&node) {
        if (NodeTraits(&node) & ntExactElement) {
            const TkxNodeList* list = static_cast<const TkxContainerNode&>(node).TkxContainerNode::SubNodeList();
            items_ = list->Entries();
            inList_ = true;
            count_ = list->Count();
        } else {
            count_ = node.SubNodeCount();
        }
    }

    int Count() const { return count_; }
    // The sub-node at index 0..Count-1.
    TXmlNode* At(int index) const { return inList_ ? items_[index] : node_->SubNodeAt(index); }

private:
    const TXmlNode* node_;
    TkxNodeList::TEntries items_;
    bool inList_ = false;
    int count_ = 0;
};

}  // namespace quiddoc
