#include "quiddoc/reading/EndTagMending.h"

#include <memory>
#include <unordered_set>
#include <vector>

#include "platform/Format.h"
#include "quiddoc/ClosedNameList.h"
#include "quiddoc/ContainerNode.h"
#include "quiddoc/Document.h"

namespace quiddoc {

namespace {

// Moving one node's content is a splice into its parent's list. Done one node
// at a time, a parent with many mended children would shift its tail once per
// child; instead each parent's children are laid out anew in one pass when
// the parent is visited, and the message of a mended child waits until the
// child itself is visited, as if its content had moved only then.
class TEndTagMender {
public:
    TEndTagMender(TQuiddoc& document, const TkxClosedNameList& names) : document_(document), names_(names) {}

    void Run() {
        for (TXmlNode* node = document_.FirstNode(); node; node = document_.NextNode(node)) {
            if (!emptied_.empty() && emptied_.erase(node) != 0)
                document_.EmitMessage(&document_, mlInfo,
                                      FormatText("correctly closed node \"%s\" at pos %d", node->GetName().c_str(), 0));
            if (HasContent(*node)) LayOutChildren(*node);
        }
    }

private:
    static bool HasContent(const TXmlNode& node) { return node.SubNodeCount() > node.HeadNodeCount(); }
    bool GivesUpContent(const TXmlNode& node) const { return HasContent(node) && names_.Contains(node.GetName()); }

    // Pushes the node's children, last first, so that the first is on top.
    static void TakeChildren(TXmlNode& node, std::vector<std::unique_ptr<TXmlNode>>& stack) {
        for (int i = node.SubNodeCount() - 1; i >= node.HeadNodeCount(); --i)
            stack.push_back(node.DetachSubNode(node.SubNodeAt(i)));
    }

    // The children of parent with the content of every listed child (and of
    // every listed node among that content) following that child.
    void LayOutChildren(TXmlNode& parent) {
        if (!IsContainerNode(&parent)) return;
        auto* container = static_cast<TkxContainerNode*>(&parent);
        bool needed = false;
        for (int i = container->HeadCount(); i < container->SubNodeCount() && !needed; ++i)
            needed = GivesUpContent(*container->SubNodeAt(i));
        if (!needed) return;

        TXmlNode* valueNode = container->SubNodeAt(container->ValueIndex());
        pending_.clear();
        TakeChildren(*container, pending_);
        while (!pending_.empty()) {
            std::unique_ptr<TXmlNode> node = std::move(pending_.back());
            pending_.pop_back();
            if (GivesUpContent(*node)) {
                TakeChildren(*node, pending_);
                emptied_.insert(node.get());
            }
            container->AppendMovedSubNode(std::move(node));  // its own content, back in place
        }
        if (valueNode) container->SetValueIndex(container->IndexOfSubNode(valueNode));
    }

    TQuiddoc& document_;
    const TkxClosedNameList& names_;
    std::unordered_set<const TXmlNode*> emptied_;
    std::vector<std::unique_ptr<TXmlNode>> pending_;
};

}  // namespace

void MendClosedElements(TQuiddoc& document, const TkxClosedNameList& names) {
    if (names.Count() == 0) return;
    TEndTagMender(document, names).Run();
}

}  // namespace quiddoc
