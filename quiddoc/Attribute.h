// TkxAttribute: a name with a quoted value (CoreValue, owned by the attribute).
#pragma once

#include <cstdint>

#include "quiddoc/TextNodes.h"

namespace quiddoc {

class TkxAttribute : public TXmlNode {
    QUIDDOC_NODE_CLASS(TkxAttribute)
public:
    explicit TkxAttribute(TQuiddoc* document);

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

    TkxQuotedText* CoreValue() { return &coreValue_; }
    const TkxQuotedText* CoreValue() const { return &coreValue_; }
    int32_t NameId() const { return nameId_; }
    void SetNameId(int32_t id) { nameId_ = id; }

protected:
    void CopyOwnFields(const TXmlNode& source) override;
    bool AcceptsCopyFrom(const TXmlNode& source) const override;

private:
    int32_t nameId_ = 0;
    TkxQuotedText coreValue_;
};

}  // namespace quiddoc
