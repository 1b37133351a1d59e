// The text leaves: character data, whitespace and quoted literals. They store
// their text in markup form (entity references kept) as a string-table id.
#pragma once

#include <cstdint>

#include "quiddoc/XmlNode.h"

namespace quiddoc {

// The quote character of a quote style: an apostrophe for qsSingle, else a
// double quote.
inline char QuoteCharOf(TkxQuoteStyle style) { return style == qsSingle ? '\'' : '"'; }

// The text of id in node's table as markup text: LF expanded to the
// document's LineBreakStyle.
std::string MarkupTextOf(const TXmlNode& node, int32_t id);

class TkxCharData : public TXmlNode {
    QUIDDOC_NODE_CLASS(TkxCharData)
public:
    explicit TkxCharData(TQuiddoc* document) : TXmlNode(document) {}
    TkxCharData(TQuiddoc* document, internal::TAtArenaSlotStart at) : TXmlNode(document, at) {}

    // The kind name ("CharData", "WhiteSpace", ...).
    std::string GetName() const override { return KindName(); }
    // The markup text with the five predefined entities resolved, and the
    // numeric character references too where ResolvesCharRefs.
    std::string GetValue() const override;
    // A non-empty name is refused with an mlHint message; nothing changes.
    void SetName(std::string_view name) override;
    // Stores the text with its markup characters escaped.
    void SetValue(std::string_view value) override;
    void WriteTo(TStream& stream) const override;
    TkxNodeKind GetKind() const override { return TkxNodeKind::CharData; }

    // The stored text, LF expanded to the document's LineBreakStyle.
    virtual std::string GetMarkupText() const;
    // Stores text as it is (it must already be in markup form).
    virtual void SetMarkupText(std::string_view text);
    // The stored text in place (LF line ends), valid until the document's
    // table is cleared.
    std::string_view StoredText() const;

    int32_t ValueId() const { return valueId_; }
    void SetValueId(int32_t id) { valueId_ = id; }
    // True when the document asks for character references to be resolved
    // and this node holds character data or a quoted literal.
    bool ResolvesCharRefs() const;

protected:
    void CopyOwnFields(const TXmlNode& source) override;
    bool AcceptsCopyFrom(const TXmlNode& source) const override;

private:
    int32_t valueId_ = 0;
};

class TkxWhiteSpace : public TkxCharData {
    QUIDDOC_NODE_CLASS(TkxWhiteSpace)
public:
    using TkxCharData::TkxCharData;
    TkxNodeKind GetKind() const override { return TkxNodeKind::WhiteSpace; }
};

class TkxQuotedText : public TkxCharData {
    QUIDDOC_NODE_CLASS(TkxQuotedText)
public:
    explicit TkxQuotedText(TQuiddoc* document) : TkxCharData(document) {}
    TkxQuotedText(TQuiddoc* document, internal::TAtArenaSlotStart at) : TkxCharData(document, at) {}

    // Reads a quoted literal after optional blanks; a missing quote is
    // warned about ("quote char expected at pos %d").
    TXmlNode* Parse(TkxXmlParser& reader) override;
    // Quote, markup text, quote.
    void WriteTo(TStream& stream) const override;
    TkxNodeKind GetKind() const override { return TkxNodeKind::QuotedText; }

    TkxQuoteStyle QuoteStyle() const { return quoteStyle_; }
    void SetQuoteStyle(TkxQuoteStyle style) { quoteStyle_ = style; }
    char QuoteChar() const { return QuoteCharOf(quoteStyle_); }

protected:
    void CopyOwnFields(const TXmlNode& source) override;

private:
    TkxQuoteStyle quoteStyle_ = qsDouble;
};

}  // namespace quiddoc
