#include "quiddoc/Attribute.h"

#include "quiddoc/text/TextHelpers.h"

namespace quiddoc {

QUIDDOC_DEFINE_NODE_CLASS(TkxAttribute);

TkxAttribute::TkxAttribute(TQuiddoc* document) : TXmlNode(document), coreValue_(document) {
    coreValue_.SetParentNode(this);
}

std::string TkxAttribute::GetValue() const {
    return ResolveReferences(coreValue_.GetMarkupText(), coreValue_.ResolvesCharRefs());
}

void TkxAttribute::SetValue(std::string_view value) {
    coreValue_.SetMarkupText(EscapeMarkupChars(std::string(value)));
}

bool TkxAttribute::AcceptsCopyFrom(const TXmlNode& source) const {
    return source.GetKind() == TkxNodeKind::Attribute && dynamic_cast<const TkxAttribute*>(&source);
}

void TkxAttribute::CopyOwnFields(const TXmlNode& source) {
    const auto& attribute = static_cast<const TkxAttribute&>(source);
    coreValue_.CopyFrom(&attribute.coreValue_);
    SetName(attribute.GetName());
}

}  // namespace quiddoc
