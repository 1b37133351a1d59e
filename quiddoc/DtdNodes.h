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
    // Reads what follows "<!DOCTYPE": the name, the external identifier and
    // the internal subset. Answers the node itself, or the subset loop's
    // result when there was a subset (nullptr at its normal end).
    TXmlNode* Parse(TkxXmlParser& reader) override;
    void WriteTo(TStream& stream) const override;
    TkxNodeKind GetKind() const override { return TkxNodeKind::DocType; }
    // The blanks between two declarations of the subset (kept in wmAsRead
    // unless they are one space); other bytes are warned about and skipped
    // word by word. Stops before "<", "]" or the end of the data.
    void ParseTextRun(TkxXmlParser& reader) override;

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
    // Reads "SYSTEM" or "PUBLIC" with its literals; false when neither
    // keyword stands at the cursor.
    bool ParseExternalId(TkxXmlParser& reader);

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
    // Reads what follows "<!" and the keyword: the name, then the body.
    TXmlNode* Parse(TkxXmlParser& reader) override;
    // "<!" + keyword + " " + name + " " + inner markup + ">".
    void WriteTo(TStream& stream) const override;
    TkxNodeKind GetKind() const override { return TkxNodeKind::DtdElement; }

    // Reads what follows the name up to the closing ">": here one
    // character-data node holding the text as read.
    virtual void ParseDeclarationBody(TkxXmlParser& reader);
};

class TkxDtdAttList : public TkxDtdElement {
    QUIDDOC_NODE_CLASS(TkxDtdAttList)
public:
    using TkxDtdElement::TkxDtdElement;
    TkxNodeKind GetKind() const override { return TkxNodeKind::DtdAttList; }
};

// Holds one quoted literal per literal that follows the name.
class TkxDtdEntity : public TkxDtdElement {
    QUIDDOC_NODE_CLASS(TkxDtdEntity)
public:
    using TkxDtdElement::TkxDtdElement;
    TkxNodeKind GetKind() const override { return TkxNodeKind::DtdEntity; }
    void ParseDeclarationBody(TkxXmlParser& reader) override;
};

class TkxDtdNotation : public TkxDtdElement {
    QUIDDOC_NODE_CLASS(TkxDtdNotation)
public:
    using TkxDtdElement::TkxDtdElement;
    TkxNodeKind GetKind() const override { return TkxNodeKind::DtdNotation; }
};

}  // namespace quiddoc
