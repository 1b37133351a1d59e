#include "quiddoc/Element.h"

#include "quiddoc/Document.h"
#include "quiddoc/NodeTraits.h"
#include "quiddoc/TextNodes.h"
#include "quiddoc/text/TextHelpers.h"

namespace quiddoc {

QUIDDOC_DEFINE_NODE_CLASS(TkxElement);

#if defined(__LP64__) && !defined(_WIN32)
// Where a derived class fills the tail padding of its base, an element
// takes half a cache line.
static_assert(sizeof(TkxElement) == 32);
#endif

std::string TkxElement::GetValue() const {
    const TXmlNode* valueNode = SubNodeAt(ValueIndex());
    if (!valueNode) return {};
    // Character data expands its line ends itself; a CDATA section gives its
    // text as stored, so it is expanded here.
    if (HasNodeTrait(valueNode, ntCData)) return ExpandLineEnds(valueNode->GetValue(), DocLineBreakStyle());
    return valueNode->GetValue();
}

void TkxElement::SetValue(std::string_view value) {
    TXmlNode* valueNode = SubNodeAt(ValueIndex());
    if (value.empty()) {
        if (valueNode) DeleteSubNode(ValueIndex());
        return;
    }
    if (valueNode) {
        valueNode->SetValue(value);
        return;
    }
    auto text = TkxCharData::Create(OwningQuiddoc());
    text->SetValue(value);
    int index = HeadCount();
    InsertSubNode(index, std::move(text));
    SetValueIndex(index);
}

bool TkxElement::AcceptsCopyFrom(const TXmlNode& source) const { return IsElementNode(&source); }

void TkxElement::CopyOwnFields(const TXmlNode& source) {
    TkxContainerNode::CopyOwnFields(source);
    SetName(source.GetName());
    SetNodeClosingStyle(static_cast<const TkxElement&>(source).NodeClosingStyle());
}

}  // namespace quiddoc
