/*
 * Defines the DOCTYPE node, a container that also carries a name and three member nodes for the
 * external id, the system literal and the public literal, each made for the same document.
 */
#include "quiddoc/DtdNodes.h"

namespace quiddoc {

QUIDDOC_DEFINE_NODE_CLASS(TkxDocType);

TkxDocType::TkxDocType(TQuiddoc* document)
    : TkxContainerNode(document), externalId_(document), systemLiteral_(document), publicLiteral_(document) {}

bool TkxDocType::AcceptsCopyFrom(const TXmlNode& source) const {
    // Admits only a TkxDocType or a subclass, which the static_cast in CopyOwnFields requires.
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

}  // namespace quiddoc
