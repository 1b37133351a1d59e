#include "quiddoc/Attribute.h"

#include "platform/Stream.h"
#include "quiddoc/BlankSpans.h"
#include "quiddoc/MarkupSink.h"
#include "quiddoc/NodeTraits.h"
#include "quiddoc/StockNodeWriting.h"
#include "quiddoc/TextHelpers.h"
#include "quiddoc/XmlParser.h"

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

TXmlNode* TkxAttribute::Parse(TkxXmlParser& reader) {
    nameId_ = IdForText(TrimBlankSpan(reader.TakeUntilCharView('=')));
    coreValue_.Parse(reader);
    return this;
}

void TkxAttribute::WriteTo(TStream& stream) const {
    if (HasNodeTrait(this, ntExactAttribute)) {
        WithMarkupSink(stream, *this, [this](auto& sink) { WriteStockAttribute(sink, *this, false); });
        return;
    }
    WriteText(stream, GetName());
    WriteText(stream, "=");
    coreValue_.WriteTo(stream);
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
