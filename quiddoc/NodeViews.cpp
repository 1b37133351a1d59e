// TXmlNode::NameView / ValueView: names and values read in place from the
// string table where the class is known to give its stored text.
#include "quiddoc/Attribute.h"
#include "quiddoc/Element.h"
#include "quiddoc/NodeTextView.h"
#include "quiddoc/NodeTraits.h"
#include "quiddoc/TextNodes.h"
#include "quiddoc/text/TextRuns.h"

namespace quiddoc {

namespace {

// The text made of the pieces forEach hands on: the piece itself when there
// is one (pieces point into the table or static storage), else their
// concatenation in scratch.
template <class ForEach>
std::string_view JoinedPieces(ForEach&& forEach, std::string& scratch) {
    std::string_view first;
    int pieces = 0;
    forEach([&](std::string_view piece) {
        if (pieces == 0) {
            first = piece;
        } else {
            if (pieces == 1) scratch.assign(first);
            scratch.append(piece);
        }
        ++pieces;
    });
    return pieces <= 1 ? first : std::string_view(scratch);
}

}  // namespace

std::string_view TXmlNode::NameView(std::string& scratch) const {
    const uint32_t traits = NodeTraits(this);
    if (traits & ntExactElement) return TextViewOf(*this, static_cast<const TkxElement*>(this)->NameId());
    if (traits & ntExactAttribute) return TextViewOf(*this, static_cast<const TkxAttribute*>(this)->NameId());
    if (traits & ntStockText) return KindName();  // TkxCharData's GetName
    scratch = GetName();
    return scratch;
}

std::string_view TXmlNode::ValueView(std::string& scratch) const {
    if (DocResolvesCharRefs()) {
        // A resolved character reference is no piece of the table to point at.
        scratch = GetValue();
        return scratch;
    }
    // The stored text of a value, resolved run by run.
    auto resolvedPieces = [&scratch](std::string_view stored, TkxLineBreakStyle style) {
        return JoinedPieces([stored, style](auto&& sink) { ForEachResolvedRun(stored, style, sink); }, scratch);
    };
    uint32_t traits = NodeTraits(this);
    const TXmlNode* text = this;
    if (traits & ntExactElement) {
        const auto* element = static_cast<const TkxElement*>(this);
        text = element->SubNodeAt(element->ValueIndex());
        if (!text) return {};  // no value node: the value is empty
        traits = NodeTraits(text);
    } else if (traits & ntExactAttribute) {
        const auto* attribute = static_cast<const TkxAttribute*>(this);
        return resolvedPieces(attribute->StoredValueText(), attribute->DocLineBreakStyle());
    }
    if (traits & ntStockText) {
        const auto* stored = static_cast<const TkxCharData*>(text);
        return resolvedPieces(stored->StoredText(), stored->DocLineBreakStyle());
    }
    scratch = GetValue();
    return scratch;
}

}  // namespace quiddoc
