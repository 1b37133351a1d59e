// Element parsing. Temporary: the element parser is not in place yet; an
// element reports so and reads nothing.
#include "quiddoc/Element.h"

namespace quiddoc {

TXmlNode* TkxElement::Parse(TkxXmlParser&) {
    EmitMessage(this, mlFailure, "not available yet");
    return this;
}

char TkxContainerNode::ParseTagContent(TkxXmlParser&) {
    EmitMessage(this, mlFailure, "not available yet");
    return 0;
}

TXmlNode* TkxContainerNode::ParseSubNodes(TkxXmlParser&, uint32_t) {
    EmitMessage(this, mlFailure, "not available yet");
    return nullptr;
}

void TkxContainerNode::ParseTextRun(TkxXmlParser&) {}

void TkxElement::ParseTextRun(TkxXmlParser&) {}

}  // namespace quiddoc
