// TXmlNode::NameView / ValueView: names and values read in place from the
// string table where the class is known to give its stored text.
#include "quiddoc/Attribute.h"
#include "quiddoc/Document.h"
#include "quiddoc/Element.h"
#include "quiddoc/NodeKind.h"
#include "quiddoc/NodeTextView.h"
#include "quiddoc/NodeTraits.h"
#include "quiddoc/TextNodes.h"
#include "quiddoc/text/IndentedLineBreaks.h"
#include "quiddoc/text/TextRuns.h"

namespace quiddoc {

namespace {

// The id of the stored text behind the value of a node with traits, or
// false when its class gives the value only through GetValue. An exact
// element answers for its value node, which shares its document; no value
// node gives id 0, the empty text.
bool StoredValueId(const TXmlNode* node, uint32_t traits, int32_t& id) {
    if (traits & ntExactElement) {
        const auto* element = static_cast<const TkxElement*>(node);
        node = element->TkxContainerNode::SubNodeAt(element->ValueIndex());
        if (!node) {
            id = 0;
            return true;
        }
        traits = NodeTraits(node);
    } else if (traits & ntExactAttribute) {
        id = static_cast<const TkxAttribute*>(node)->ValueId();
        return true;
    }
    if (!(traits & ntStockText)) return false;
    id = static_cast<const TkxCharData*>(node)->ValueId();
    return true;
}

// The names of the stock text classes, whose GetName is their kind's name:
// told apart by their traits, without a virtual call or measuring the name.
const std::string_view kStockTextNames[] = {KindName(TkxNodeKind::CharData), KindName(TkxNodeKind::WhiteSpace),
                                            KindName(TkxNodeKind::QuotedText)};

std::string_view StockTextName(uint32_t traits) {
    return kStockTextNames[(traits & ntWhiteSpace) ? 1 : (traits & ntQuotedText) ? 2 : 0];
}

// The slow ends of ValueView, out of line so that the way of a text read
// in place stays short.
[[gnu::noinline]] std::string_view ValueInScratch(const TXmlNode& node, std::string& scratch) {
    scratch = node.GetValue();
    return scratch;
}

// Up to this size a text is expanded by ExpandShortText.
constexpr size_t kShortText = 16;

[[gnu::noinline]] std::string_view ResolvedInScratch(std::string_view stored, TkxLineBreakStyle style, size_t plain,
                                                     std::string& scratch) {
    if (stored.size() <= kShortText) {
        char expanded[2 * kShortText];
        const size_t length = ExpandShortText(stored, plain, style, expanded);
        if (length != std::string_view::npos) {
            scratch.assign(expanded, length);
            return scratch;
        }
    }
    scratch.assign(stored.data(), plain);
    ForEachResolvedRun(stored.substr(plain), style, [&scratch](std::string_view piece) { scratch.append(piece); });
    return scratch;
}

}  // namespace

std::string_view TXmlNode::NameView(std::string& scratch) const {
    const uint32_t traits = NodeTraits(this);
    if (traits & ntExactElement) return TextViewIn(OwningQuiddoc(), static_cast<const TkxElement*>(this)->NameId());
    if (traits & ntExactAttribute)
        return TextViewIn(OwningQuiddoc(), static_cast<const TkxAttribute*>(this)->NameId());
    if (traits & ntStockText) return StockTextName(traits);
    scratch = GetName();
    return scratch;
}

std::string_view TXmlNode::ValueView(std::string& scratch) const {
    const TQuiddoc* document = OwningQuiddoc();
    int32_t id = 0;
    // A resolved character reference is no piece of the table to point at.
    if ((document && document->ResolveCharRefs()) || !StoredValueId(this, NodeTraits(this), id))
        return ValueInScratch(*this, scratch);
    const std::string_view stored = id == 0 ? std::string_view() : TextViewIn(document, id);
    const TkxLineBreakStyle style = document ? document->LineBreakStyle() : lbCRLF;
    // The text up to its first '&' or line end is handed on as stored.
    const size_t plain = FirstByteToResolve(stored, style);
    if (plain == stored.size()) return stored;
    // Most whitespace nodes are a line end and indentation: no scratch copy.
    if (plain == 0)
        if (const std::string_view expanded = ExpandedIndentedLineBreak(stored, style); expanded.data())
            return expanded;
    return ResolvedInScratch(stored, style, plain, scratch);
}

}  // namespace quiddoc
