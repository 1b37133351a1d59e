#include "quiddoc/TextNodes.h"

#include "quiddoc/Document.h"
#include "quiddoc/NodeTextView.h"
#include "quiddoc/NodeTraits.h"
#include "quiddoc/text/TextHelpers.h"

namespace quiddoc {

// A node header (vptr, parent link, list index) and the text id.
static_assert(sizeof(TkxCharData) <= 24);

QUIDDOC_DEFINE_NODE_CLASS(TkxCharData);
QUIDDOC_DEFINE_NODE_CLASS(TkxWhiteSpace);
QUIDDOC_DEFINE_NODE_CLASS(TkxQuotedText);

std::string TkxCharData::GetValue() const { return ResolveReferences(GetMarkupText(), ResolvesCharRefs()); }

bool TkxCharData::ResolvesCharRefs() const {
    if (!DocResolvesCharRefs()) return false;
    // Comments and instructions hold no references (an instruction writes
    // its value back as its markup).
    const TkxNodeKind kind = GetKind();
    return kind == TkxNodeKind::CharData || kind == TkxNodeKind::WhiteSpace || kind == TkxNodeKind::QuotedText;
}

void TkxCharData::SetName(std::string_view name) {
    if (!name.empty()) EmitMessage(this, mlHint, "cannot set name on this type of element");
}

void TkxCharData::SetValue(std::string_view value) { SetMarkupText(EscapeMarkupChars(std::string(value))); }

std::string_view TkxCharData::StoredText() const { return TextViewOf(*this, valueId_); }

std::string MarkupTextOf(const TXmlNode& node, int32_t id) {
    return ExpandLineEnds(node.TextForId(id), node.DocLineBreakStyle());
}

std::string TkxCharData::GetMarkupText() const { return MarkupTextOf(*this, valueId_); }

void TkxCharData::SetMarkupText(std::string_view text) { valueId_ = IdForText(text); }

bool TkxCharData::AcceptsCopyFrom(const TXmlNode& source) const { return IsCharDataNode(&source); }

void TkxCharData::CopyOwnFields(const TXmlNode& source) {
    // The stored text itself: copying the expanded markup text would expand
    // its line ends a second time when read back.
    const auto& text = static_cast<const TkxCharData&>(source);
    SetMarkupText(text.TextForId(text.valueId_));
}

void TkxQuotedText::CopyOwnFields(const TXmlNode& source) {
    TkxCharData::CopyOwnFields(source);
    if (HasNodeTrait(&source, ntQuotedText)) quoteStyle_ = static_cast<const TkxQuotedText&>(source).quoteStyle_;
}

}  // namespace quiddoc
