// TkxAttribute: a name with a quoted value. The attribute keeps the value's
// string id and quote style itself; the TkxQuotedText of the value
// (CoreValue) is only made when someone asks for it.
#pragma once

#include <cstdint>
#include <string_view>

#include "quiddoc/AttributeValueWord.h"
#include "quiddoc/TextNodes.h"

namespace quiddoc {

class TkxAttribute : public TXmlNode {
    QUIDDOC_NODE_CLASS(TkxAttribute)
public:
    explicit TkxAttribute(TQuiddoc* document) : TXmlNode(document) {}
    TkxAttribute(TQuiddoc* document, internal::TAtArenaSlotStart at) : TXmlNode(document, at) {}
    ~TkxAttribute() override;

    std::string GetName() const override { return TextForId(nameId_); }
    // The stored value with the predefined entities resolved (and the
    // character references, with the document's ResolveCharRefs).
    std::string GetValue() const override;
    // Stored as given.
    void SetName(std::string_view name) override { nameId_ = IdForText(name); }
    // Stores the value with its markup characters escaped; the quote style
    // stays.
    void SetValue(std::string_view value) override;
    // Reads name = "value" with the reader at the first byte of the name.
    TXmlNode* Parse(TkxXmlParser& reader) override;
    // name="value" (the separating space is the container's).
    void WriteTo(TStream& stream) const override;
    TkxNodeKind GetKind() const override { return TkxNodeKind::Attribute; }

    // The value as a quoted literal owned by the attribute (its ParentNode),
    // made on the first call with the value and quote style held so far;
    // from then on the value lives in it, and the accessors below go to it.
    TkxQuotedText* CoreValue() { return LiteralValue(); }
    const TkxQuotedText* CoreValue() const { return LiteralValue(); }
    // True once CoreValue has made the literal.
    bool HasCoreValue() const { return value_.HoldsLiteral(); }

    int32_t NameId() const { return nameId_; }
    void SetNameId(int32_t id) { nameId_ = id; }

    // The value's string id and quote style, read and written without
    // making the literal, unless the value does not fit in the value word.
    int32_t ValueId() const {
        return value_.HoldsLiteral() ? value_.Literal()->ValueId() : value_.InlineValueId();
    }
    void SetValueId(int32_t id) {
        if (!value_.HoldsLiteral() && TkxAttributeValueWord::FitsInline(id, value_.InlineQuoteStyle()))
            value_.SetInline(id, value_.InlineQuoteStyle());
        else
            LiteralValue()->SetValueId(id);
    }
    TkxQuoteStyle QuoteStyle() const {
        return value_.HoldsLiteral() ? value_.Literal()->QuoteStyle() : value_.InlineQuoteStyle();
    }
    void SetQuoteStyle(TkxQuoteStyle style) {
        if (!value_.HoldsLiteral() && TkxAttributeValueWord::FitsInline(value_.InlineValueId(), style))
            value_.SetInline(value_.InlineValueId(), style);
        else
            LiteralValue()->SetQuoteStyle(style);
    }
    char QuoteChar() const { return QuoteCharOf(QuoteStyle()); }
    // The stored value in place (markup form, LF line ends), valid until the
    // document's table is cleared.
    std::string_view StoredValueText() const;
    // The stored value with LF expanded to the document's LineBreakStyle.
    std::string MarkupValueText() const { return MarkupTextOf(*this, ValueId()); }

protected:
    void CopyOwnFields(const TXmlNode& source) override;
    bool AcceptsCopyFrom(const TXmlNode& source) const override;

private:
    TkxQuotedText* LiteralValue() const;

    int32_t nameId_ = 0;
    mutable TkxAttributeValueWord value_;  // CoreValue may make the literal on a const attribute
};

// The node header, a name id and the value word.
static_assert(sizeof(TkxAttribute) <= 24, "an attribute is its node header, a name id and one value word");

}  // namespace quiddoc
