/*
 * Builds and tears down the document. The constructors apply the option defaults and then fill the
 * top-level list with the nodes asked for, and Clear and StartNew rebuild that list from the
 * stored New flags. MakeNode creates a node of any kind for this document without inserting it.
 * Top-level lookups scan the node list by kind or by container trait. The destructor frees the
 * nodes before the string table and releases the arena last. The fire helpers call a handler only
 * when one is set.
 */
#include "quiddoc/Document.h"

#include <algorithm>
#include <utility>

#include "kxStringTable/kxStringTable.h"
#include "quiddoc/ClosedNameList.h"
#include "quiddoc/DtdNodes.h"
#include "quiddoc/MarkupNodes.h"
#include "quiddoc/NodeArena.h"

namespace quiddoc {

namespace {

// Option defaults copied into every new document.
constexpr const char* kDefaultEmptyElementClose = "/>";
constexpr bool kDefaultDropCommentsOnParse = false;
constexpr TkxLineBreakStyle kDefaultLineBreakStyle = lbCRLF;
constexpr bool kDefaultFloatExponentAllowed = true;
constexpr int32_t kDefaultFloatDigits = 6;
constexpr TkxTextEncoding kDefaultStreamEncoding = teUtf8;
constexpr bool kDefaultMendEndTags = false;
constexpr const char* kDefaultIndentText = "\t";
constexpr TkxClosingStyle kDefaultClosingStyle = csSelfClose;
constexpr int32_t kDefaultSecondFractionDigits = 0;
constexpr bool kDefaultUseLocalTimeOffset = false;
constexpr bool kDefaultKeepDefaultValues = true;
constexpr TkxWhitespaceMode kDefaultWhitespaceMode = wmAsRead;
constexpr bool kDefaultBinaryUnavailable = false;
constexpr bool kDefaultResolveCharRefs = false;

}  // namespace

// Delegates with no declaration, no DOCTYPE, a root element and an empty root name.
TQuiddoc::TQuiddoc(TComponent* owner) : TQuiddoc(owner, false, false, true, {}) {}

TQuiddoc::TQuiddoc(TComponent* owner, bool newWithDeclaration, bool newWithDocType, bool newWithRoot,
                   std::string_view rootName)
    : TDebugComponent(owner),
      symbols_(std::make_unique<TkxSymbolTable>(this)),
      newWithDeclaration_(newWithDeclaration),
      newWithDocType_(newWithDocType),
      newWithRoot_(newWithRoot),
      rootName_(rootName) {
    // ResetTo calls symbols_->Clear(), so the table must already exist from the initializer list
    // when this body runs.
    ApplyDefaults();
    ResetTo(newWithDeclaration, newWithDocType, newWithRoot);
}

TQuiddoc::~TQuiddoc() {
    // A sealed arena goes whole; otherwise the arena's nodes are destroyed in
    // place, and a tree that cannot be cleared with the arena is cleared node
    // by node.
    bool cleared = false;
    // DropWithSealedArena is tried first. ClearWithArena runs only if it returns false, and
    // nodes_.Clear runs when both fail or when there is no arena.
    if (nodeArena_) cleared = nodes_.DropWithSealedArena(*nodeArena_) || nodes_.ClearWithArena(*nodeArena_);
    if (!cleared) nodes_.Clear();
    // The string table goes after the nodes, which keep their names and values in it.
    symbols_.reset();
    // The arena's owner is released only after all node clearing above, which may still use the
    // arena.
    if (nodeArena_) nodeArena_->ReleaseOwner();
}

TkxNodeArena& TQuiddoc::CreateNodeArena() {
    // The pointer is stored before it is returned, so NodeArena creates the arena only once.
    nodeArena_ = TkxNodeArena::Create(this);
    return *nodeArena_;
}

void TQuiddoc::CreateClosedNameList() { closedNames_ = std::make_unique<TkxClosedNameList>(); }

void TQuiddoc::ReleaseClosedNameList() { closedNames_.reset(); }

void TQuiddoc::ApplyDefaults() {
    emptyElementClose_ = kDefaultEmptyElementClose;
    dropCommentsOnParse_ = kDefaultDropCommentsOnParse;
    lineBreakStyle_ = kDefaultLineBreakStyle;
    floatExponentAllowed_ = kDefaultFloatExponentAllowed;
    floatDigits_ = kDefaultFloatDigits;
    streamEncoding_ = kDefaultStreamEncoding;
    mendEndTags_ = kDefaultMendEndTags;
    indentText_ = std::string(kDefaultIndentText);  // moved in: gcc 12 warns falsely on assign
    closingStyle_ = kDefaultClosingStyle;
    secondFractionDigits_ = kDefaultSecondFractionDigits;
    useLocalTimeOffset_ = kDefaultUseLocalTimeOffset;
    keepDefaultValues_ = kDefaultKeepDefaultValues;
    whitespaceMode_ = kDefaultWhitespaceMode;
    binaryUnavailable_ = kDefaultBinaryUnavailable;
    resolveCharRefs_ = kDefaultResolveCharRefs;
}

void TQuiddoc::ResetTo(bool withDeclaration, bool withDocType, bool withRoot) {
    symbols_->Clear();
    nodes_.Clear();
    if (withDeclaration) {
        auto declaration = TkxDeclaration::Create(this);
        // A new document's declaration gets version and encoding; one made by EnsureDeclaration
        // gets only a version.
        declaration->SetDeclaredVersion("1.0");
        declaration->SetDeclaredEncoding("utf-8");
        nodes_.Add(std::move(declaration));
    }
    if (withDocType) {
        // The DOCTYPE is named after rootName_, and its external id is set to "SYSTEM".
        auto docType = TkxDocType::CreateWithName(this, rootName_);
        docType->ExternalId()->SetValue("SYSTEM");
        nodes_.Add(std::move(docType));
    }
    if (withRoot) {
        // The root's class comes from RootElementClass, so a subclass that overrides it changes
        // every new root.
        std::unique_ptr<TXmlNode> root = RootElementClass().Create(this);
        root->SetName(rootName_);
        nodes_.Add(std::move(root));
    }
}

void TQuiddoc::Clear() { ResetTo(newWithDeclaration_, newWithDocType_, newWithRoot_); }

void TQuiddoc::StartNew() {
    // Only the declaration flag is forced; the DOCTYPE and root flags keep their current values.
    newWithDeclaration_ = true;
    Clear();
}

// Answers the first top-level element; any later top-level elements are not the root.
TXmlNode* TQuiddoc::RootElement() const { return nodes_.FirstOfKind(TkxNodeKind::Element); }

TXmlNode* TQuiddoc::Declaration() const { return nodes_.FirstOfKind(TkxNodeKind::Declaration); }

TkxDeclaration* TQuiddoc::EnsureDeclaration() {
    // Only the node at index 0 is checked. A declaration found elsewhere does not count, and a new
    // declaration is inserted in front.
    if (auto* first = dynamic_cast<TkxDeclaration*>(nodes_.FirstItem())) return first;
    // A declaration without version would be written as malformed markup.
    auto declaration = TkxDeclaration::Create(this);
    declaration->SetDeclaredVersion("1.0");
    TkxDeclaration* inserted = declaration.get();
    nodes_.Insert(0, std::move(declaration));
    return inserted;
}

const TkxNodeClass& TQuiddoc::RootElementClass() const { return TkxElement::ClassInfo; }

int TQuiddoc::TopContainerCount() const {
    return static_cast<int>(std::count_if(nodes_.begin(), nodes_.end(), IsContainerNode));
}

TkxContainerNode* TQuiddoc::TopContainerAt(int index) const {
    if (index < 0) return nullptr;
    for (TXmlNode* node : nodes_)
        if (IsContainerNode(node) && index-- == 0) return static_cast<TkxContainerNode*>(node);
    return nullptr;
}

int64_t TQuiddoc::LoadFromWeb() {
    Report(mlFailure, "not implemented (needs WININET)");
    return 0;
}

std::unique_ptr<TXmlNode> TQuiddoc::MakeNode(TkxNodeKind kind, std::string_view name, std::string_view value,
                                             TkxOwnedNodes attributes, TkxOwnedNodes subNodes) {
    const TkxNodeClass* nodeClass = NodeClassOfKind(kind);
    // The check comes before Create, so a kind without a class allocates nothing.
    if (!nodeClass) return nullptr;
    std::unique_ptr<TXmlNode> node = nodeClass->Create(this);
    // An empty name or value is what a new node holds already; skipping it
    // keeps kinds without settable name or value (declarations) creatable.
    if (!name.empty()) node->SetName(name);
    if (!value.empty()) node->SetValue(value);
    node->AddAttrs(std::move(attributes));
    node->AddSubNodes(std::move(subNodes));
    return node;
}

std::unique_ptr<TkxElement> TQuiddoc::MakeElement(std::string_view name) {
    return MakeElementWithNodes(name, {});
}

std::unique_ptr<TkxElement> TQuiddoc::MakeElementWithNodes(std::string_view name, TkxOwnedNodes nodes) {
    std::unique_ptr<TXmlNode> node = MakeNode(TkxNodeKind::Element, name, {}, {}, std::move(nodes));
    // Releasing and re-wrapping moves ownership without copying; a nullptr from MakeNode stays
    // nullptr.
    return std::unique_ptr<TkxElement>(static_cast<TkxElement*>(node.release()));
}

void TQuiddoc::SetWhitespaceMode(TkxWhitespaceMode mode) {
    if (mode == whitespaceMode_) return;
    // StripWhitespace runs while the field still reads wmAsRead. Switching between two other modes
    // strips nothing.
    if (whitespaceMode_ == wmAsRead) StripWhitespace();
    whitespaceMode_ = mode;
}

void TQuiddoc::FireNodeCreated(TXmlNode* node) {
    // An empty std::function means no handler is set, so nothing is called.
    if (OnNodeCreated) OnNodeCreated(this, node);
}

void TQuiddoc::FireNodeComplete(TXmlNode* node) {
    if (OnNodeComplete) OnNodeComplete(this, node);
}

void TQuiddoc::FireProgress(int64_t position) {
    if (OnStreamProgress) OnStreamProgress(this, position);
}

}  // namespace quiddoc
