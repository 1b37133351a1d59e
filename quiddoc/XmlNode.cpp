/*
 * Base behaviour shared by every node: defaults that report nothing or refuse edits with
 * EQuiddocError, attribute helpers that filter the sub-node list by kind, searches by name or
 * path, copying, pruning, and reads of the owning document's settings with fallbacks when there is
 * no document. Subclasses supply the sub-node accessors (SubNodeCount, SubNodeAt, SubNodeList),
 * and the generic loops here work only through them. Tree walks use explicit stacks or lists
 * instead of recursion. Names compare case-insensitively through CompareNames, except in HasAttr.
 */
#include "quiddoc/XmlNode.h"

#include <utility>

#include "kxStreams/StringStream.h"
#include "kxStringTable/kxStringTable.h"
#include "platform/Exceptions.h"
#include "platform/Format.h"
#include "platform/TextCompare.h"
#include "quiddoc/Attribute.h"
#include "quiddoc/Document.h"
#include "quiddoc/DocumentInternals.h"
#include "quiddoc/NodeList.h"

namespace quiddoc {

namespace {

constexpr const char* kCannotSetName = "cannot set name on this type of element";
constexpr const char* kCannotSetValue = "cannot set value on this type of element";
constexpr const char* kCannotAddNode = "cannot add node to this type of element";
constexpr const char* kCannotAddAttribute = "cannot add attribute";
constexpr const char* kCannotManipulate = "cannot manipulate nodes in this type of element";
constexpr const char* kCopyFromNonNode = "CopyFrom can only be used with TXmlNode descendants";

// Throws EConvertError naming both classes, with "nil" for a null source. The target must not be
// null.
[[noreturn]] void FailAssign(const TObject* source, const TObject* target) {
    throw EConvertError(FormatText("Cannot assign a %s to a %s", source ? source->ClassName() : "nil",
                                   target->ClassName()));
}

// A null node counts as no attribute.
bool IsAttributeNode(const TXmlNode* node) { return node && node->GetKind() == TkxNodeKind::Attribute; }

// Pre-order walk over the descendants of root (root excluded), without
// recursion. visit(node, path) answers true to stop; path is the node's
// PathText when withPaths, else empty.
template <class Visit>
void WalkDescendants(const TXmlNode& root, bool withPaths, Visit visit) {
    struct Frame {
        const TXmlNode* node;
        // The index of the next child of node to visit.
        int next;
        size_t pathLength;  // length of the node's own path in `path`
    };
    // One path string serves the whole walk: each child truncates it to its parent's length and
    // then appends. With root path "/a", child "b" gives "/a/b", and its sibling "c" resizes to 2
    // and gives "/a/c".
    std::string path = withPaths ? root.PathText() : std::string();
    std::vector<Frame> stack{{&root, 0, path.size()}};
    while (!stack.empty()) {
        // top refers into stack and is not used after the push_back below, which may reallocate.
        Frame& top = stack.back();
        if (top.next >= top.node->SubNodeCount()) {
            stack.pop_back();
            continue;
        }
        const TXmlNode* child = top.node->SubNodeAt(top.next++);
        if (withPaths) {
            path.resize(top.pathLength);
            path += '/';
            path += child->GetName();
        }
        if (visit(child, std::string_view(path))) return;
        // Only nodes that have children get a frame.
        if (child->SubNodeCount() > 0) stack.push_back({child, 0, path.size()});
    }
}

// A text that starts with '/' is matched against full paths, any other text against names.
bool IsPath(std::string_view text) { return !text.empty() && text.front() == '/'; }

// CompareNames equality; equal texts under ASCII folding have equal lengths.
bool SameName(std::string_view a, std::string_view b) { return a.size() == b.size() && CompareNames(a, b) == 0; }

// path is empty unless the walk builds paths, which callers ask for exactly when text is a path.
bool MatchesText(const TXmlNode* node, std::string_view path, std::string_view text) {
    return IsPath(text) ? SameName(path, text) : SameName(node->GetName(), text);
}

}  // namespace

int CompareNames(std::string_view a, std::string_view b) { return CompareTextNoCase(a, b); }

// True when node is holder or lies below it, found by climbing node's parent chain.
bool HoldsNode(const TXmlNode& holder, const TXmlNode& node) {
    for (const TXmlNode* p = &node; p; p = p->ParentNode())
        if (p == &holder) return true;
    return false;
}

TXmlNode::~TXmlNode() {
    // Only nodes whose owner is kept in a side table (store at or past SideTableInArena) have a
    // binding to release.
    if (parent_.Store() >= TkxOwnerStore::SideTableInArena) internal::UnbindNodeOwner(this);
}

TDebugComponent* TXmlNode::MessageReceiver() const { return OwningQuiddoc(); }

void* TXmlNode::operator new(size_t size) { return internal::AllocateNodeSlot(size, nullptr); }

void TXmlNode::operator delete(void* node, size_t size) noexcept { internal::FreeNodeSlot(node, size); }

// The language calls this overload only when a constructor throws after a matching operator
// new(size_t, TQuiddoc*). It abandons the slot instead of freeing it.
void TXmlNode::operator delete(void* node, TQuiddoc*) noexcept { internal::AbandonNodeSlot(node); }

void TXmlNode::Fail(const char* message) { throw EQuiddocError(message); }

// Any object that is not a node, null included, raises EConvertError. The kind check is left to
// CopyFrom.
void TXmlNode::Assign(const TObject* source) {
    const auto* node = dynamic_cast<const TXmlNode*>(source);
    if (!node) FailAssign(source, this);
    CopyFrom(node);
}

std::string TXmlNode::GetName() const { return {}; }
std::string TXmlNode::GetValue() const { return {}; }
void TXmlNode::SetName(std::string_view) { Fail(kCannotSetName); }
void TXmlNode::SetValue(std::string_view) { Fail(kCannotSetValue); }

// Empty for the base node, whose WriteInnerMarkup writes nothing.
std::string TXmlNode::GetInnerMarkup() const {
    TkxStringStream stream;
    WriteInnerMarkup(stream);
    return stream.ContentText();
}

int TXmlNode::HeadNodeCount() const { return 0; }
int TXmlNode::ContainerCount() const { return 0; }
TXmlNode* TXmlNode::ContainerAt(int) const { return nullptr; }
int TXmlNode::ChildElementCount() const { return 0; }
TXmlNode* TXmlNode::ChildElementAt(int) const { return nullptr; }
int TXmlNode::SubNodeCount() const { return 0; }

// Attributes are counted among all sub-nodes, so the cost grows with SubNodeCount.
int TXmlNode::AttrCount() const {
    int count = 0;
    for (int i = 0, n = SubNodeCount(); i < n; ++i)
        if (IsAttributeNode(SubNodeAt(i))) ++count;
    return count;
}

TXmlNode* TXmlNode::SubNodeAt(int) const { return nullptr; }

std::string TXmlNode::IndentPrefix() const {
    const TQuiddoc* document = OwningQuiddoc();
    // Only wmIndented documents indent, with one IndentText unit per ancestor: unit "  " at depth
    // 3 gives six spaces. A node without a document gets no prefix.
    if (!document || document->WhitespaceMode() != wmIndented) return {};
    const std::string& unit = document->IndentText();
    std::string prefix;
    int depth = NestingDepth();
    prefix.reserve(unit.size() * static_cast<size_t>(depth));
    for (int i = 0; i < depth; ++i) prefix += unit;
    return prefix;
}

std::string TXmlNode::ReadableLineBreak() const {
    return DocWhitespaceMode() == wmIndented ? LineBreakText() : std::string();
}

std::string TXmlNode::LineBreakText() const {
    switch (DocLineBreakStyle()) {
        case lbCRLF: return "\r\n";
        case lbCR: return "\r";
        // lbLF, and any style not named above, give a plain LF.
        default: return "\n";
    }
}

// Returns the first case-insensitive match, or -1 when none matches.
int TXmlNode::IndexOfSubNodeNamed(std::string_view name) const {
    for (int i = 0, n = SubNodeCount(); i < n; ++i)
        if (SameName(SubNodeAt(i)->GetName(), name)) return i;
    return -1;
}

// Creates the sub-node when none has the name. If no node can be made, nothing is set.
void TXmlNode::SetSubNodeValue(std::string_view name, std::string_view value) {
    if (TXmlNode* node = FindOrAddSubNode(name)) node->SetValue(value);
}

void TXmlNode::WriteInnerMarkup(TStream&) const {}

bool TXmlNode::AcceptsCopyFrom(const TXmlNode&) const { return true; }
void TXmlNode::CopyOwnFields(const TXmlNode&) {}

// A non-node source fails with EQuiddocError and a refused kind with EConvertError. Copying a node
// onto itself does nothing.
void TXmlNode::CopyFrom(const TObject* source) {
    const auto* node = dynamic_cast<const TXmlNode*>(source);
    if (!node) Fail(kCopyFromNonNode);
    if (!AcceptsCopyFrom(*node)) FailAssign(node, this);
    if (node == this) return;
    // A source inside this node would be freed by ClearContent, and a source
    // that holds this node would grow while it is copied into it: both are
    // copied through a snapshot taken first.
    std::unique_ptr<TXmlNode> snapshot;
    if (HoldsNode(*this, *node) || HoldsNode(*node, *this)) {
        // The snapshot belongs to this call and is freed when CopyFrom returns.
        snapshot = node->NewOfSameClass(OwningQuiddoc());
        snapshot->CopyOwnFields(*node);
        snapshot->CopySubTreeFrom(*node);
        node = snapshot.get();
    }
    // The old content is cleared before anything is copied, so no old sub-node survives beside the
    // copies.
    ClearContent();
    CopyOwnFields(*node);
    CopySubTreeFrom(*node);
}

void TXmlNode::CopySubTreeFrom(const TXmlNode& source) {
    // Breadth of the copy is driven by an explicit list of (source, copy)
    // container pairs, so deep trees do not deepen the call stack.
    std::vector<std::pair<const TXmlNode*, TXmlNode*>> pending;
    // Nothing is copied when the source has no sub-nodes or this node has no list to take copies.
    if (source.SubNodeCount() > 0 && SubNodeList()) pending.emplace_back(&source, this);
    while (!pending.empty()) {
        auto [from, to] = pending.back();
        pending.pop_back();
        TkxNodeList* target = to->SubNodeList();
        for (int i = 0, n = from->SubNodeCount(); i < n; ++i) {
            const TXmlNode* original = from->SubNodeAt(i);
            // Each copy has the class of its original but is made in this node's document, so a
            // tree copied from another document lands in this one.
            std::unique_ptr<TXmlNode> copy = original->NewOfSameClass(OwningQuiddoc());
            copy->CopyOwnFields(*original);
            TXmlNode* added = copy.get();
            target->Add(std::move(copy));
            // The parent link is set after Add. A copy whose original has sub-nodes is queued, and
            // its children are copied into it later.
            added->parent_ = to;
            if (original->SubNodeCount() > 0 && added->SubNodeList()) pending.emplace_back(original, added);
        }
    }
}

TXmlNode* TXmlNode::Parse(TkxXmlParser&) { return this; }
void TXmlNode::WriteTo(TStream&) const {}
TkxNodeKind TXmlNode::GetKind() const { return TkxNodeKind::Error; }
void TXmlNode::ClearContent() {}

void TXmlNode::PruneEmptySubNodes() {
    // Bottom-up without recursion: each frame walks its node's sub-nodes from
    // the last to the first; a sub-node is judged once its own sub-nodes are
    // pruned.
    struct Frame {
        TXmlNode* node;
        int index;
    };
    // Each frame counts its index down, so deleting at index leaves the lower indexes still to
    // visit unchanged.
    std::vector<Frame> stack{{this, SubNodeCount() - 1}};
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (top.index < 0) {
            stack.pop_back();
            // Popping the root frame ends the walk; the root itself is never judged or deleted.
            if (stack.empty()) break;
            Frame& parent = stack.back();
            // A sub-node whose own sub-nodes have all been pruned is judged here, after its frame
            // is done.
            if (parent.node->SubNodeAt(parent.index)->IsEmptyLeaf()) parent.node->DeleteSubNode(parent.index);
            --parent.index;
            continue;
        }
        TXmlNode* child = top.node->SubNodeAt(top.index);
        if (child->SubNodeCount() > 0) {
            stack.push_back({child, child->SubNodeCount() - 1});
            continue;
        }
        if (child->IsEmptyLeaf()) top.node->DeleteSubNode(top.index);
        --top.index;
    }
}

void TXmlNode::RemoveFromParent() {
    // Does nothing when there is no parent. The parent's RemoveSubNode does the removal.
    if (parent_) parent_->RemoveSubNode(this);
}

void TXmlNode::AddAttr(std::unique_ptr<TXmlNode>) { Fail(kCannotAddAttribute); }

// Each DeleteAttrAt(0) must remove one attribute, or this loop never ends; the same holds for
// child elements below.
void TXmlNode::DeleteAllAttrs() {
    while (AttrCount() > 0) DeleteAttrAt(0);
}

void TXmlNode::DeleteAllChildElements() {
    while (ChildElementCount() > 0) DeleteChildElementAt(0);
}

// Head nodes are taken to be the first HeadNodeCount sub-nodes. Null entries are skipped.
int TXmlNode::IndexOfHeadNodeNamed(std::string_view name) const {
    for (int i = 0, n = HeadNodeCount(); i < n; ++i) {
        const TXmlNode* node = SubNodeAt(i);
        if (node && SameName(node->GetName(), name)) return i;
    }
    return -1;
}

// The base node holds no sub-nodes, so each editing call throws EQuiddocError.
int TXmlNode::AddSubNode(std::unique_ptr<TXmlNode>) { Fail(kCannotAddNode); }
void TXmlNode::DeleteSubNode(int) { Fail(kCannotManipulate); }
std::unique_ptr<TXmlNode> TXmlNode::DetachSubNode(TXmlNode*) { Fail(kCannotManipulate); }

// A node that is not found (index -1) is ignored.
void TXmlNode::RemoveSubNode(TXmlNode* node) {
    int index = IndexOfSubNode(node);
    if (index >= 0) DeleteSubNode(index);
}

int TXmlNode::IndexOfSubNode(const TXmlNode*) const { return -1; }
void TXmlNode::InsertSubNode(int, std::unique_ptr<TXmlNode>) { Fail(kCannotAddNode); }
void TXmlNode::SwapSubNodes(int, int) { Fail(kCannotManipulate); }

TXmlNode* TXmlNode::FindOrAddSubNode(std::string_view name) {
    if (TXmlNode* node = SubNodeNamed(name)) return node;
    return AppendNewSubNode(name);
}

// The new sub-node has this node's own kind, so an element appends an element. Returns null when
// the kind has no class.
TXmlNode* TXmlNode::AppendNewSubNode(std::string_view name) {
    const TkxNodeClass* nodeClass = NodeClassOfKind(GetKind());
    if (!nodeClass) return nullptr;
    std::unique_ptr<TXmlNode> node = nodeClass->Create(OwningQuiddoc());
    node->SetName(name);
    TXmlNode* added = node.get();
    AddSubNode(std::move(node));
    return added;
}

TXmlNode* TXmlNode::InsertNewSubNode(int index, std::string_view name) {
    const TkxNodeClass* nodeClass = NodeClassOfKind(GetKind());
    if (!nodeClass) return nullptr;
    std::unique_ptr<TXmlNode> node = nodeClass->Create(OwningQuiddoc());
    node->SetName(name);
    TXmlNode* added = node.get();
    InsertSubNode(index, std::move(node));
    return added;
}

void TXmlNode::DeleteAllSubNodes() { Fail(kCannotManipulate); }

// The walk is pre-order and excludes this node, so the first match in document order wins.
// Searching "/doc/item" from the node "/doc" matches its child "item".
TXmlNode* TXmlNode::SearchDescendant(std::string_view nameOrPath) const {
    TXmlNode* found = nullptr;
    WalkDescendants(*this, IsPath(nameOrPath), [&](const TXmlNode* node, std::string_view path) {
        if (!MatchesText(node, path, nameOrPath)) return false;
        found = const_cast<TXmlNode*>(node);
        return true;
    });
    return found;
}

// list is emptied first, then every match is appended in pre-order.
void TXmlNode::CollectDescendants(std::string_view nameOrPath, TkxNodeRefs& list) const {
    list.clear();
    WalkDescendants(*this, IsPath(nameOrPath), [&](const TXmlNode* node, std::string_view path) {
        if (MatchesText(node, path, nameOrPath)) list.push_back(const_cast<TXmlNode*>(node));
        return false;
    });
}

TXmlNode* TXmlNode::SubNodeAfter(const TXmlNode*) const { return nullptr; }
TXmlNode* TXmlNode::FirstSubNodeOfKind(TkxNodeKind) const { return nullptr; }

bool TXmlNode::HasAttr(std::string_view name) const {
    for (int i = 0, n = SubNodeCount(); i < n; ++i) {
        const TXmlNode* node = SubNodeAt(i);
        // Unlike the other attribute lookups, this one compares the name exactly, case included.
        if (IsAttributeNode(node) && node->GetName() == name) return true;
    }
    return false;
}

TkxAttribute* TXmlNode::AttrAt(int index) const {
    if (index < 0) return nullptr;
    for (int i = 0, n = SubNodeCount(); i < n; ++i) {
        TXmlNode* node = SubNodeAt(i);
        // index counts down over attributes only, so index 1 returns the second attribute,
        // whatever other sub-nodes lie between.
        if (IsAttributeNode(node) && index-- == 0) return static_cast<TkxAttribute*>(node);
    }
    return nullptr;
}

std::string TXmlNode::AttrNameAt(int index) const {
    const TkxAttribute* attribute = AttrAt(index);
    return attribute ? attribute->GetName() : std::string();
}

std::string TXmlNode::AttrValueAt(int index) const {
    const TkxAttribute* attribute = AttrAt(index);
    return attribute ? attribute->GetValue() : std::string();
}

TkxAttribute* TXmlNode::AttrNamed(std::string_view name) const {
    for (int i = 0, n = SubNodeCount(); i < n; ++i) {
        TXmlNode* node = SubNodeAt(i);
        if (IsAttributeNode(node) && SameName(node->GetName(), name)) return static_cast<TkxAttribute*>(node);
    }
    return nullptr;
}

std::string TXmlNode::AttrValueNamed(std::string_view name) const {
    const TkxAttribute* attribute = AttrNamed(name);
    return attribute ? attribute->GetValue() : std::string();
}

void TXmlNode::SetAttrValueNamed(std::string_view name, std::string_view value) {
    TkxAttribute* attribute = AttrNamed(name);
    if (!attribute && GetKind() == TkxNodeKind::Element) {
        // An element writes its start tag from its head nodes only, so a new
        // attribute joins them; a node AddAttr refuses is freed there.
        AddNewAttr(name, value);
        return;
    }
    if (!attribute) {
        // Declarations write every sub-node: appending keeps the order in
        // which their pseudo-attributes were set.
        auto created = TkxAttribute::CreateWithName(OwningQuiddoc(), name);
        attribute = created.get();
        AddSubNode(std::move(created));
    }
    attribute->SetValue(value);
}

void TXmlNode::AddNewAttr(std::string_view name, std::string_view value) {
    AddAttr(TkxAttribute::CreateWithNameAndValue(OwningQuiddoc(), name, value));
}

void TXmlNode::AddAttrs(TkxOwnedNodes attributes) {
    for (auto& attribute : attributes) AddAttr(std::move(attribute));
}

void TXmlNode::AddSubNodes(TkxOwnedNodes nodes) {
    for (auto& node : nodes) AddSubNode(std::move(node));
}

// Relies on SubNodeAt answering null for -1 when no name matches.
TXmlNode* TXmlNode::SubNodeNamed(std::string_view name) const { return SubNodeAt(IndexOfSubNodeNamed(name)); }

const char* TXmlNode::KindName() const { return quiddoc::KindName(GetKind()); }

std::string TXmlNode::TextForId(int32_t id) const {
    const TQuiddoc* document = OwningQuiddoc();
    // Empty text when there is no document or no table.
    TkxSymbolTable* table = document ? document->SymbolTable() : nullptr;
    return table ? table->TextOf(id) : std::string();
}

int32_t TXmlNode::IdForStoredText(std::string_view text) const {
    return internal::TkxDocumentInternals::IdForNodeText(OwningQuiddoc(), text);
}

// Counts ancestors, so a node without a parent has depth 0.
int TXmlNode::NestingDepth() const {
    int depth = 0;
    for (const TXmlNode* p = parent_; p; p = p->ParentNode()) ++depth;
    return depth;
}

// Names are gathered from this node up to the root and joined in reverse, each after a '/': root
// "doc" with child "item" gives "/doc/item". length reserves one slash per name.
std::string TXmlNode::PathText() const {
    std::vector<std::string> names;
    size_t length = 0;
    for (const TXmlNode* node = this; node; node = node->ParentNode()) {
        names.push_back(node->GetName());
        length += names.back().size() + 1;
    }
    std::string path;
    path.reserve(length);
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        path += '/';
        path += *it;
    }
    return path;
}

bool TXmlNode::MatchesNameOrPath(std::string_view text) const {
    return IsPath(text) ? SameName(PathText(), text) : SameName(GetName(), text);
}

void TXmlNode::DeleteAttrAt(int index) {
    if (TXmlNode* attribute = AttrAt(index)) RemoveSubNode(attribute);
}

void TXmlNode::DeleteChildElementAt(int index) {
    if (TXmlNode* element = ChildElementAt(index)) RemoveSubNode(element);
}

// A node with no sub-nodes and an empty value counts as empty.
bool TXmlNode::IsEmptyLeaf() const { return SubNodeCount() == 0 && GetValue().empty(); }

// Without a document the defaults are CRLF line breaks, as-read whitespace, no default values kept
// and no character references resolved.
TkxLineBreakStyle TXmlNode::DocLineBreakStyle() const {
    const TQuiddoc* document = OwningQuiddoc();
    return document ? document->LineBreakStyle() : lbCRLF;
}

TkxWhitespaceMode TXmlNode::DocWhitespaceMode() const {
    const TQuiddoc* document = OwningQuiddoc();
    return document ? document->WhitespaceMode() : wmAsRead;
}

bool TXmlNode::DocKeepsWhitespace() const { return KeepsWhitespaceOf(OwningQuiddoc()); }

bool TXmlNode::DocKeepDefaultValues() const {
    const TQuiddoc* document = OwningQuiddoc();
    return document ? document->KeepDefaultValues() : false;
}

bool TXmlNode::DocResolvesCharRefs() const {
    const TQuiddoc* document = OwningQuiddoc();
    return document && document->ResolveCharRefs();
}

void TXmlNode::NotifyNodeCreated(TXmlNode* node) const {
    if (TQuiddoc* document = OwningQuiddoc()) internal::TkxDocumentInternals::FireNodeCreated(*document, node);
}

void TXmlNode::NotifyNodeComplete(TXmlNode* node) const {
    if (TQuiddoc* document = OwningQuiddoc()) internal::TkxDocumentInternals::FireNodeComplete(*document, node);
}

void TXmlNode::ReportProgress(int64_t position) const {
    if (TQuiddoc* document = OwningQuiddoc()) internal::TkxDocumentInternals::FireProgress(*document, position);
}

void TXmlNode::WriteText(TStream& stream, std::string_view text) {
    // Empty text writes nothing.
    if (!text.empty()) stream.WriteBuffer(text.data(), static_cast<int64_t>(text.size()));
}

}  // namespace quiddoc
