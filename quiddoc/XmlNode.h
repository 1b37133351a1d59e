// TXmlNode: the base of every node of a document. It fixes the interface all
// node kinds share and gives each operation the behaviour of a node without
// name, value or sub-nodes; the node classes override what applies to them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "kxDebug/kxDebug.h"
#include "platform/UniquePtr.h"
#include "quiddoc/NodeClasses.h"
#include "quiddoc/NodeKind.h"
#include "quiddoc/Options.h"
#include "quiddoc/ParentLink.h"
#include "quiddoc/values/BinaryText.h"
#include "quiddoc/values/DateTimeText.h"

namespace quiddoc {

class TQuiddoc;
class TStream;
class TkxXmlParser;
class TkxNodeList;
class TkxAttribute;

// Nodes handed over with their ownership (MakeNode, AddAttrs, AddSubNodes).
using TkxOwnedNodes = std::vector<std::unique_ptr<TXmlNode>>;
// Nodes referred to without ownership (CollectDescendants).
using TkxNodeRefs = std::vector<TXmlNode*>;

// Name comparison of every lookup by name: ASCII letters match regardless of
// case, other bytes compare as they are. 0 when equal.
int CompareNames(std::string_view a, std::string_view b);

// True when node is holder itself or lies below it (followed up through the
// ParentNode links of node).
bool HoldsNode(const TXmlNode& holder, const TXmlNode& node);

class TXmlNode : public TDebugPersistent {
public:
    // Fails with "XML owner is not assigned" without a document.
    explicit TXmlNode(TQuiddoc* document);
    TXmlNode(TQuiddoc* document, internal::TAtArenaSlotStart);
    ~TXmlNode() override;
    TXmlNode(const TXmlNode&) = delete;
    TXmlNode& operator=(const TXmlNode&) = delete;

    const char* ClassName() const override { return "TXmlNode"; }

    // Nodes live in their document's arena (TkxNodeArena); the Create
    // operations of the node classes allocate with the document, a plain
    // new uses the arena shared by nodes made without one.
    static void* operator new(size_t size, TQuiddoc* document);
    static void* operator new(size_t size);
    static void operator delete(void* node, size_t size) noexcept;
    // Frees the slot when the constructor fails.
    static void operator delete(void* node, TQuiddoc* document) noexcept;

    // The descriptor of the node's own class (its factory creates a node of
    // exactly this class).
    virtual const TkxNodeClass& NodeClass() const = 0;
    std::unique_ptr<TXmlNode> NewOfSameClass(TQuiddoc* document) const {
        return NodeClass().Create(document);
    }

    // A node source is copied with CopyFrom; anything else fails with
    // EConvertError "Cannot assign a %s to a %s".
    void Assign(const TObject* source);

    virtual std::string GetName() const;
    virtual std::string GetValue() const;
    // Fail with "cannot set name on this type of element" /
    // "cannot set value on this type of element".
    virtual void SetName(std::string_view name);
    virtual void SetValue(std::string_view value);
    // What WriteInnerMarkup writes, as a text.
    virtual std::string GetInnerMarkup() const;
    virtual int HeadNodeCount() const;
    virtual int ContainerCount() const;
    virtual TXmlNode* ContainerAt(int index) const;
    virtual int ChildElementCount() const;
    virtual TXmlNode* ChildElementAt(int index) const;
    virtual int SubNodeCount() const;
    // Sub-nodes (head or not) that are attributes.
    virtual int AttrCount() const;
    virtual TXmlNode* SubNodeAt(int index) const;
    // Indentation, in wmIndented, of IndentText once per nesting level.
    virtual std::string IndentPrefix() const;
    // LineBreakText in wmIndented, else empty.
    virtual std::string ReadableLineBreak() const;
    // The line break of the document's LineBreakStyle.
    virtual std::string LineBreakText() const;
    virtual int IndexOfSubNodeNamed(std::string_view name) const;
    // FindOrAddSubNode(name), then its SetValue(value).
    virtual void SetSubNodeValue(std::string_view name, std::string_view value);
    virtual void WriteInnerMarkup(TStream& stream) const;
    // Replaces the content of this node by a deep copy of source (names and
    // values as text, so source may belong to another document). Fails with
    // "CopyFrom can only be used with TXmlNode descendants" for a source that
    // is not a node, and with EConvertError "Cannot assign a %s to a %s" for
    // a node of another family. A source inside this node, or holding it, is
    // copied as it was before the call. OwnerDocument and ParentNode stay.
    virtual void CopyFrom(const TObject* source);
    // Reads the node from the source reader; answers the node that the
    // closing markup belonged to (normally this node).
    virtual TXmlNode* Parse(TkxXmlParser& reader);
    virtual void WriteTo(TStream& stream) const;
    virtual TkxNodeKind GetKind() const;
    virtual void ClearContent();
    // Deletes, bottom-up, every descendant that ends up without sub-nodes
    // and with an empty value.
    virtual void PruneEmptySubNodes();
    // The parent's RemoveSubNode(this): frees this node.
    virtual void RemoveFromParent();
    // Fails with "cannot add attribute".
    virtual void AddAttr(std::unique_ptr<TXmlNode> attribute);
    virtual void DeleteAllAttrs();
    virtual void DeleteAllChildElements();
    virtual int IndexOfHeadNodeNamed(std::string_view name) const;
    // Fail with "cannot add node to this type of element" (the node is freed).
    virtual int AddSubNode(std::unique_ptr<TXmlNode> node);
    // Fail with "cannot manipulate nodes in this type of element".
    virtual void DeleteSubNode(int index);
    virtual std::unique_ptr<TXmlNode> DetachSubNode(TXmlNode* node);
    // Frees node when it is a sub-node of this node.
    virtual void RemoveSubNode(TXmlNode* node);
    virtual int IndexOfSubNode(const TXmlNode* node) const;
    virtual void InsertSubNode(int index, std::unique_ptr<TXmlNode> node);
    virtual void SwapSubNodes(int index1, int index2);
    virtual TXmlNode* FindOrAddSubNode(std::string_view name);
    // A node of the class of this node's own kind, named and appended;
    // nullptr when that kind has no class.
    virtual TXmlNode* AppendNewSubNode(std::string_view name);
    virtual TXmlNode* InsertNewSubNode(int index, std::string_view name);
    virtual void DeleteAllSubNodes();
    // The first descendant (pre-order, this node excluded) whose name, or
    // for a text starting with "/" whose PathText, matches; nullptr if none.
    virtual TXmlNode* SearchDescendant(std::string_view nameOrPath) const;
    // Clears list, then appends every matching descendant in pre-order.
    virtual void CollectDescendants(std::string_view nameOrPath, TkxNodeRefs& list) const;
    virtual TXmlNode* SubNodeAfter(const TXmlNode* node) const;
    virtual TXmlNode* FirstSubNodeOfKind(TkxNodeKind kind) const;
    // Attribute lookup by name, byte for byte (case matters).
    virtual bool HasAttr(std::string_view name) const;
#include "quiddoc/XmlNodeTypedOps.inc"

    // GetName and GetValue without a copy where the node's class keeps the
    // text as it is given (elements, attributes and plain text nodes of the
    // library's own classes): the view points into the document's string
    // table and stays valid until the table is cleared. Where the text has to
    // be put together (entities resolved, line ends expanded, other classes)
    // it is built in scratch and the view points there.
    std::string_view NameView(std::string& scratch) const;
    std::string_view ValueView(std::string& scratch) const;

    // Attributes, in sub-node order.
    TkxAttribute* AttrAt(int index) const;
    std::string AttrNameAt(int index) const;
    std::string AttrValueAt(int index) const;
    TkxAttribute* AttrNamed(std::string_view name) const;
    std::string AttrValueNamed(std::string_view name) const;
    // Sets the value of the attribute named name. A missing one is added to
    // an element with AddAttr (after its head nodes, so the start tag writes
    // it); on any other node it is appended with AddSubNode.
    void SetAttrValueNamed(std::string_view name, std::string_view value);
    // Creates an attribute and adds it with AddAttr.
    void AddNewAttr(std::string_view name, std::string_view value);
    void AddAttrs(TkxOwnedNodes attributes);
    void AddSubNodes(TkxOwnedNodes nodes);
    TXmlNode* SubNodeNamed(std::string_view name) const;
    const char* KindName() const;

    // String-table conversion through the owning document.
    std::string TextForId(int32_t id) const;
    int32_t IdForText(std::string_view text) const { return text.empty() ? 0 : IdForStoredText(text); }

    int NestingDepth() const;
    // "/" + name, preceded by the parent's path.
    std::string PathText() const;
    bool MatchesNameOrPath(std::string_view text) const;
    // The document given to the constructor; it never changes. None once
    // the document has gone while the node stayed (an arena node only).
    TQuiddoc* OwningQuiddoc() const { return internal::OwnerInStore(this, parent_.Store()); }
    TQuiddoc* OwnerDocument() const { return OwningQuiddoc(); }
    void DeleteAttrAt(int index);
    void DeleteChildElementAt(int index);
    bool IsEmptyLeaf() const;

    TkxLineBreakStyle DocLineBreakStyle() const;
    TkxWhitespaceMode DocWhitespaceMode() const;
    bool DocKeepsWhitespace() const;
    bool DocKeepDefaultValues() const;
    // The document's ResolveCharRefs; false without document.
    bool DocResolvesCharRefs() const;

    // Document events; nothing without a document.
    void NotifyNodeCreated(TXmlNode* node) const;
    void NotifyNodeComplete(TXmlNode* node) const;
    void ReportProgress(int64_t position) const;

    // The container (or, for a literal, the node) that holds this node; it
    // does not own the reference. Written by the holder and the binary reader.
    TXmlNode* ParentNode() const { return parent_; }
    void SetParentNode(TXmlNode* parent) { parent_ = parent; }

    // The owned sub-node list of a container; nullptr for other nodes.
    virtual TkxNodeList* SubNodeList() const { return nullptr; }

    // Helpers of the class-bound creation operations.
    template <class T>
    static std::unique_ptr<T> Named(std::unique_ptr<T> node, std::string_view name) {
        node->SetName(name);
        return node;
    }
    template <class T>
    static std::unique_ptr<T> Valued(std::unique_ptr<T> node, std::string_view value) {
        node->SetValue(value);
        return node;
    }
    // Fails with "XML parent is not assigned" without parent (the node is
    // freed); otherwise the parent's AddSubNode.
    template <class T>
    static T* AddedUnder(std::unique_ptr<T> node, TXmlNode* parent) {
        if (!parent) Fail("XML parent is not assigned");
        T* added = node.get();
        parent->AddSubNode(std::move(node));
        return added;
    }

protected:
    TQuiddoc* KeptOwnerDocument() const override { return OwningQuiddoc(); }
    TDebugComponent* MessageReceiver() const override;
    // Copies the node's own fields (not its sub-nodes) from source, which
    // AcceptsCopyFrom has admitted.
    virtual void CopyOwnFields(const TXmlNode& source);
    virtual bool AcceptsCopyFrom(const TXmlNode& source) const;
    // Writes the bytes of text; nothing for an empty text.
    static void WriteText(TStream& stream, std::string_view text);
    [[noreturn]] static void Fail(const char* message);

private:
    friend class TkxNodeList;
    void CopySubTreeFrom(const TXmlNode& source);
    // IdForText of a text that is not empty (the empty text is never
    // stored, so needs no owner).
    int32_t IdForStoredText(std::string_view text) const;

    TkxParentLink parent_;  // also tells where the owner document is kept
    int32_t listIndex_ = -1;  // position in the owning TkxNodeList, kept by the list
};

// Inline: every node of a load passes through both.
inline TXmlNode::TXmlNode(TQuiddoc* document) {
    if (!document) Fail("XML owner is not assigned");
    parent_.SetStore(internal::BindNodeOwner(this, document));
}

inline TXmlNode::TXmlNode(TQuiddoc* document, internal::TAtArenaSlotStart) {
    if (!document) Fail("XML owner is not assigned");
    static_assert(static_cast<int>(TkxOwnerStore::BlockHeader) == 0);  // the link's initial store
}

inline void* TXmlNode::operator new(size_t size, TQuiddoc* document) {
    return internal::AllocateNodeSlot(size, document);
}

}  // namespace quiddoc
