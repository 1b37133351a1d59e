#include "quiddoc/Attribute.h"

#include "quiddoc/NodeTextView.h"
#include "quiddoc/text/TextHelpers.h"

namespace quiddoc {

QUIDDOC_DEFINE_NODE_CLASS(TkxAttribute);

TkxAttribute::~TkxAttribute() {
    if (value_.HoldsLiteral()) delete value_.Literal();
}

TkxQuotedText* TkxAttribute::LiteralValue() const {
    if (!value_.HoldsLiteral()) {
        auto literal = TkxQuotedText::Create(OwningQuiddoc());
        literal->SetValueId(value_.InlineValueId());
        literal->SetQuoteStyle(value_.InlineQuoteStyle());
        literal->SetParentNode(const_cast<TkxAttribute*>(this));
        value_.SetLiteral(literal.release());
    }
    return value_.Literal();
}

std::string_view TkxAttribute::StoredValueText() const { return TextViewOf(*this, ValueId()); }

// The value's literal would answer the same: its GetMarkupText, and character
// references resolved as for any quoted literal.
std::string TkxAttribute::GetValue() const { return ResolveReferences(MarkupValueText(), DocResolvesCharRefs()); }

void TkxAttribute::SetValue(std::string_view value) { SetValueId(IdForText(EscapeMarkupChars(std::string(value)))); }

bool TkxAttribute::AcceptsCopyFrom(const TXmlNode& source) const {
    return source.GetKind() == TkxNodeKind::Attribute && dynamic_cast<const TkxAttribute*>(&source);
}

void TkxAttribute::CopyOwnFields(const TXmlNode& source) {
    const auto& attribute = static_cast<const TkxAttribute&>(source);
    // The stored text as it is (expanding its line ends would expand them a
    // second time when read back); interned before the name.
    SetValueId(IdForText(attribute.TextForId(attribute.ValueId())));
    SetQuoteStyle(attribute.QuoteStyle());
    SetName(attribute.GetName());
}

}  // namespace quiddoc
