// The document type declaration and the four DTD declarations of its
// internal subset, kept as text.
#pragma once

#include <cstdint>

#include "quiddoc/Element.h"
#include "quiddoc/TextNodes.h"

namespace quiddoc {

class TkxDocType : public TkxContainerNode {
    QUIDDOC_NODE_CLASS(TkxDocType)
public:
    explicit TkxDocType(TQuiddoc* document);

    std::string GetName() const override { return TextForId(nameId_); }
    void SetName(std::string_view name) override { nameId_ = IdForText(name); }
    TkxNodeKind GetKind() const override { return TkxNodeKind::DocType; }

    int32_t NameId() const { return nameId_; }
    void SetNameId(int32_t id) { nameId_ = id; }
    // The external-identifier keyword ("", "SYSTEM" or "PUBLIC") and the two
    // literals; owned by the DOCTYPE, not among its sub-nodes.
    TkxCharData* ExternalId() { return &externalId_; }
    const TkxCharData* ExternalId() const { return &externalId_; }
    TkxQuotedText* SystemLiteral() { return &systemLiteral_; }
    const TkxQuotedText* SystemLiteral() const { return &systemLiteral_; }
    TkxQuotedText* PublicLiteral() { return &publicLiteral_; }
    const TkxQuotedText* PublicLiteral() const { return &publicLiteral_; }

protected:
    void CopyOwnFields(const TXmlNode& source) override;
    bool AcceptsCopyFrom(const TXmlNode& source) const override;

private:
    int32_t nameId_ = 0;
    TkxCharData externalId_;
    TkxQuotedText systemLiteral_;
    TkxQuotedText publicLiteral_;
};

// An element declaration; the rest of the declaration after the name is held
// as sub-nodes, and the value is their written form.
class TkxDtdElement : public TkxElement {
    QUIDDOC_NODE_CLASS(TkxDtdElement)
public:
    using TkxElement::TkxElement;

    std::string GetValue() const override;
    // Each sub-node's written form, one after the other.
    void WriteInnerMarkup(TStream& stream) const override;
    TkxNodeKind GetKind() const override { return TkxNodeKind::DtdElement; }
};

class TkxDtdAttList : public TkxDtdElement {
    QUIDDOC_NODE_CLASS(TkxDtdAttList)
public:
    using TkxDtdElement::TkxDtdElement;
    TkxNodeKind GetKind() const override { return TkxNodeKind::DtdAttList; }
};

class TkxDtdEntity : public TkxDtdElement {
    QUIDDOC_NODE_CLASS(TkxDtdEntity)
public:
    using TkxDtdElement::TkxDtdElement;
    TkxNodeKind GetKind() const override { return TkxNodeKind::DtdEntity; }
};

class TkxDtdNotation : public TkxDtdElement {
    QUIDDOC_NODE_CLASS(TkxDtdNotation)
public:
    using TkxDtdElement::TkxDtdElement;
    TkxNodeKind GetKind() const override { return TkxNodeKind::DtdNotation; }
};

}  // namespace quiddoc
