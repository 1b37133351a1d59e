#include "quiddoc/Element.h"

#include <vector>

#include "platform/Stream.h"
#include "quiddoc/Document.h"
#include "quiddoc/MarkupNodes.h"
#include "quiddoc/NodeTextView.h"
#include "quiddoc/TextHelpers.h"
#include "quiddoc/TextNodes.h"

namespace quiddoc {

QUIDDOC_DEFINE_NODE_CLASS(TkxElement);

TkxElement::TkxElement(TQuiddoc* document) : TkxContainerNode(document) {}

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
    auto text = TkxCharData::Create(ownerDocument_);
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

void TkxElement::WriteName(TStream& stream) const {
    if (HasNodeTrait(this, ntExactElement))
        WriteText(stream, TextViewOf(*this, nameId_));
    else
        WriteText(stream, GetName());
}

bool TkxElement::WriteStartTag(TStream& stream, bool hasSubContainers) const {
    (void)hasSubContainers;
    WriteText(stream, IndentPrefix());
    WriteText(stream, "<");
    WriteName(stream);
    WriteHeadNodes(stream, HeadCount());
    if (SubNodeCount() == HeadCount() && EffectiveClosingStyle() == csSelfClose) {
        WriteText(stream, ownerDocument_ ? std::string_view(ownerDocument_->EmptyElementClose()) : "/>");
        WriteText(stream, ReadableLineBreak());
        ReportProgress(stream.Position());
        return false;
    }
    WriteText(stream, ">");
    return true;
}

void TkxElement::WriteChild(TStream& stream, const TXmlNode* child, bool isText, int index,
                            bool hasSubContainers) const {
    if (index == HeadCount() && !isText) WriteText(stream, ReadableLineBreak());
    if (index > HeadCount() && isText && hasSubContainers) WriteText(stream, child->IndentPrefix());
    if (isText) child->WriteTo(stream);
}

void TkxElement::WriteEndTag(TStream& stream, bool hasSubContainers) const {
    if (hasSubContainers) WriteText(stream, IndentPrefix());
    WriteText(stream, "</");
    WriteName(stream);
    WriteText(stream, ">");
    WriteText(stream, ReadableLineBreak());
    ReportProgress(stream.Position());
}

void TkxElement::WriteTo(TStream& stream) const {
    // Nested plain elements are written from an explicit stack, so the depth
    // of the tree does not deepen the call stack. Element subclasses keep
    // their own WriteTo.
    struct Frame {
        const TkxElement* element;
        int index;
        bool hasSubContainers;
    };
    std::vector<Frame> stack;
    auto open = [&](const TkxElement* element) {
        bool hasSubContainers = element->HasSubContainers();
        if (element->WriteStartTag(stream, hasSubContainers))
            stack.push_back({element, element->HeadCount(), hasSubContainers});
    };
    open(this);
    while (!stack.empty()) {
        Frame& top = stack.back();
        const TkxElement* element = top.element;
        if (top.index >= element->SubNodeCount()) {
            element->WriteEndTag(stream, top.hasSubContainers);
            stack.pop_back();
            continue;
        }
        int index = top.index++;
        bool hasSubContainers = top.hasSubContainers;
        const TXmlNode* child = element->SubNodeAt(index);
        const uint32_t traits = NodeTraits(child);
        const bool isText = (traits & ntCharData) != 0;
        element->WriteChild(stream, child, isText, index, hasSubContainers);
        if (traits & ntElement) {
            if (traits & ntExactElement)
                open(static_cast<const TkxElement*>(child));  // may invalidate `top`
            else
                child->WriteTo(stream);
        }
        if (hasSubContainers && isText) WriteText(stream, element->ReadableLineBreak());
    }
}

}  // namespace quiddoc
