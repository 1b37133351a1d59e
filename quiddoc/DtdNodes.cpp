#include "quiddoc/DtdNodes.h"

#include "quiddoc/Document.h"

namespace quiddoc {

QUIDDOC_DEFINE_NODE_CLASS(TkxDocType);
QUIDDOC_DEFINE_NODE_CLASS(TkxDtdElement);
QUIDDOC_DEFINE_NODE_CLASS(TkxDtdAttList);
QUIDDOC_DEFINE_NODE_CLASS(TkxDtdEntity);
QUIDDOC_DEFINE_NODE_CLASS(TkxDtdNotation);

TkxDocType::TkxDocType(TQuiddoc* document)
    : TkxContainerNode(document), externalId_(document), systemLiteral_(document), publicLiteral_(document) {}

bool TkxDocType::AcceptsCopyFrom(const TXmlNode& source) const {
    return dynamic_cast<const TkxDocType*>(&source) != nullptr;
}

void TkxDocType::CopyOwnFields(const TXmlNode& source) {
    TkxContainerNode::CopyOwnFields(source);
    const auto& docType = static_cast<const TkxDocType&>(source);
    SetName(docType.GetName());
    externalId_.CopyFrom(&docType.externalId_);
    systemLiteral_.CopyFrom(&docType.systemLiteral_);
    publicLiteral_.CopyFrom(&docType.publicLiteral_);
}

std::string TkxDtdElement::GetValue() const { return GetInnerMarkup(); }

void TkxDtdElement::WriteInnerMarkup(TStream& stream) const {
    for (const TXmlNode* node : SubNodes()) node->WriteTo(stream);
}

// Literal lists of DTD declarations are read by the DTD parser; until it is
// in place a list reads nothing.
char TkxContainerNode::ParseLiteralList(TkxXmlParser&) {
    EmitMessage(this, mlFailure, "not available yet");
    return 0;
}

}  // namespace quiddoc
