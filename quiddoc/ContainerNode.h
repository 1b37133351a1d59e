// TkxContainerNode: the base of every node that holds sub-nodes. The first
// HeadCount sub-nodes belong to the start tag (attributes and the whitespace
// between them); the rest are the children.
#pragma once

#include <cstdint>
#include <string_view>

#include "quiddoc/ContainerHead.h"
#include "quiddoc/NodeList.h"
#include "quiddoc/NodeTraits.h"
#include "quiddoc/XmlNode.h"

namespace quiddoc {

// Kind sets of the child loop, bit k standing for kind k.
constexpr uint32_t KindBit(TkxNodeKind kind) { return uint32_t{1} << static_cast<unsigned>(kind); }
// A kind numbered above 31 is in no set.
constexpr bool KindInSet(TkxNodeKind kind, uint32_t kinds) {
    return static_cast<unsigned>(kind) <= 31 && (kinds & KindBit(kind)) != 0;
}
// What may stand between an element's start and end tag.
constexpr uint32_t ElementChildKinds =
    KindBit(TkxNodeKind::Element) | KindBit(TkxNodeKind::Attribute) | KindBit(TkxNodeKind::CharData) |
    KindBit(TkxNodeKind::Comment) | KindBit(TkxNodeKind::CData) | KindBit(TkxNodeKind::Instruction) |
    KindBit(TkxNodeKind::WhiteSpace) | KindBit(TkxNodeKind::QuotedText) | KindBit(TkxNodeKind::EndTag);
// What may stand in a DOCTYPE's internal subset.
constexpr uint32_t SubsetKinds = KindBit(TkxNodeKind::CharData) | KindBit(TkxNodeKind::Comment) |
                                 KindBit(TkxNodeKind::DtdElement) | KindBit(TkxNodeKind::DtdAttList) |
                                 KindBit(TkxNodeKind::DtdEntity) | KindBit(TkxNodeKind::DtdNotation) |
                                 KindBit(TkxNodeKind::Instruction);
static_assert(ElementChildKinds == 0x0001E01F && SubsetKinds == 0x00003E0C);

class TkxContainerNode : public TXmlNode {
    QUIDDOC_NODE_CLASS(TkxContainerNode)
public:
    explicit TkxContainerNode(TQuiddoc* document) : TXmlNode(document) {}
    TkxContainerNode(TQuiddoc* document, internal::TAtArenaSlotStart at) : TXmlNode(document, at) {}

    int HeadNodeCount() const override { return head_.HeadCount(); }
    int ContainerCount() const override;
    TXmlNode* ContainerAt(int index) const override;
    int ChildElementCount() const override;
    TXmlNode* ChildElementAt(int index) const override;
    int SubNodeCount() const override { return subNodes_.Count(); }
    TXmlNode* SubNodeAt(int index) const override { return subNodes_.NodeAt(index); }
    void ClearContent() override;
    // Inserts after the head nodes and counts the node as a head node. A
    // missing node or one of another document is not added (and is freed);
    // the message "XML owner is not assigned" is emitted.
    void AddAttr(std::unique_ptr<TXmlNode> attribute) override;
    // AddSubNode and InsertSubNode refuse, before anything changes, a node of
    // another document ("XML owner is not assigned") and a node that is this
    // node or holds it; the refused node is freed with its sub-tree.
    int AddSubNode(std::unique_ptr<TXmlNode> node) override;
    // AddSubNode without its checks, for a node moved within this node's
    // tree that cannot hold this node (the moves of end-tag recovery): the
    // check walks up from this node, which would make each move cost the
    // nesting depth.
    int AppendMovedSubNode(std::unique_ptr<TXmlNode> node) {
        TXmlNode* added = node.get();
        const int index = subNodes_.Add(std::move(node));
        if (added) added->SetParentNode(this);
        return index;
    }
    // AddSubNode and AddAttr for a node that reading has just made for this
    // node's document (no sub-nodes, no parent): their checks cannot fail,
    // so a library class skips them; any other class gets its own versions.
    int AppendReadSubNode(std::unique_ptr<TXmlNode> node) {
        if (!HasNodeTrait(this, ntLibraryClass)) return AddSubNode(std::move(node));
        return AppendMadeSubNode(std::move(node));
    }
    void AppendReadAttr(std::unique_ptr<TXmlNode> attribute) {
        // Reading adds attributes while the head is the whole list: they go
        // at its end, which moves no entry and no value index.
        const int32_t headCount = head_.HeadCount();
        if (!attribute || !HasNodeTrait(this, ntLibraryClass) || headCount != subNodes_.Count() ||
            ValueIndex() >= headCount) {
            AddAttr(std::move(attribute));
            return;
        }
        AppendMadeSubNode(std::move(attribute));
        head_.CountOneMoreHeadNode();
    }
    void DeleteSubNode(int index) override;
    // Takes node out unfreed (nullptr when absent); its ParentNode is cleared.
    std::unique_ptr<TXmlNode> DetachSubNode(TXmlNode* node) override;
    int IndexOfSubNode(const TXmlNode* node) const override { return subNodes_.IndexOf(node); }
    void InsertSubNode(int index, std::unique_ptr<TXmlNode> node) override;
    void SwapSubNodes(int index1, int index2) override;
    void DeleteAllSubNodes() override;
    TXmlNode* SubNodeAfter(const TXmlNode* node) const override;
    TXmlNode* FirstSubNodeOfKind(TkxNodeKind kind) const override;
    TkxNodeList* SubNodeList() const override { return const_cast<TkxNodeList*>(&subNodes_); }

    // Reading (element parsing): the start-tag content up to its closing
    // byte ("!", "/", ">", "?" or 0 at the end), the child loop over the
    // allowed kinds (a KindBit mask), the text between two pieces of markup,
    // and a run of quoted literals.
    virtual char ParseTagContent(TkxXmlParser& reader);
    virtual TXmlNode* ParseSubNodes(TkxXmlParser& reader, uint32_t allowedKinds);
    virtual void ParseTextRun(TkxXmlParser& reader);
    virtual char ParseLiteralList(TkxXmlParser& reader);
    // Called on the node whose end tag named another element, with
    // MendEndTags on: moves this node up under the ancestor that the end tag
    // closes and answers that ancestor. When none matches, the node ends up
    // as far up as it can go and its parent (or nullptr) is answered.
    TXmlNode* RecoverEndTag(std::string_view endTagName);
    // Writes the first count sub-nodes as start-tag content.
    virtual void WriteHeadNodes(TStream& stream, int count) const;
    // True when some child node is a container.
    virtual bool HasSubContainers() const;
    // The document's ClosingStyle unless csUnset, else NodeClosingStyle.
    virtual TkxClosingStyle EffectiveClosingStyle() const;

    // The largest ValueIndex that is kept; far more than the sub-nodes that
    // fit in memory.
    static constexpr int32_t kMaxValueIndex = TkxContainerHead::kMaxValueIndex;

    int32_t HeadCount() const { return head_.HeadCount(); }
    void SetHeadCount(int32_t count) { head_.SetHeadCount(count); }
    void CountOneMoreHeadNode() { head_.CountOneMoreHeadNode(); }
    // Index of the sub-node carrying the value, -1 for none. An index that
    // no list can reach (below -1 or above kMaxValueIndex) is kept as -1.
    int32_t ValueIndex() const { return head_.ValueIndex(); }
    void SetValueIndex(int32_t index) { head_.SetValueIndex(index); }
    // A value outside csUnset, csEndTag and csSelfClose is kept as csUnset.
    TkxClosingStyle NodeClosingStyle() const { return head_.ClosingStyle(); }
    void SetNodeClosingStyle(TkxClosingStyle style) { head_.SetClosingStyle(style); }
    TkxNodeList& SubNodes() { return subNodes_; }
    const TkxNodeList& SubNodes() const { return subNodes_; }

protected:
    void CopyOwnFields(const TXmlNode& source) override;
    bool AcceptsCopyFrom(const TXmlNode& source) const override;
    // Fails unless node may become a sub-node of this one.
    void CheckAdoptable(const TXmlNode& node) const;
    // The index-th child (from HeadCount on) that is a container, or an
    // element when elementsOnly; nullptr when missing.
    TXmlNode* NthChild(int index, bool elementsOnly) const;
    int CountChildren(bool elementsOnly) const;

private:
    // Keeps the sub-node lists in step when the entry at index leaves them.
    void ForgetSubNodeAt(int index);
    // AppendMovedSubNode for a node just made for this node's document: it
    // rearranges no tree (TkxNodeList::AddLoaded).
    int AppendMadeSubNode(std::unique_ptr<TXmlNode> node) {
        TXmlNode* added = node.get();
        if (!added) return -1;
        const int index = subNodes_.Count();
        subNodes_.AddLoaded(std::move(node), this);
        return index;
    }

    // The list first: the head word then leaves 4 bytes of the container's
    // tail padding, where a derived class's first field goes.
    TkxNodeList subNodes_;
    TkxContainerHead head_;
};

// Class tests used across the library (false for nullptr).
bool IsContainerNode(const TXmlNode* node);
bool IsElementNode(const TXmlNode* node);
bool IsCharDataNode(const TXmlNode* node);

}  // namespace quiddoc
