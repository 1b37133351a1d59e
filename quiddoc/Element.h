// TkxElement: a named container whose value is the text of one child node
// (the value node at ValueIndex).
#pragma once

#include <cstdint>

#include "quiddoc/ContainerNode.h"

namespace quiddoc {

class TkxElement : public TkxContainerNode {
    QUIDDOC_NODE_CLASS(TkxElement)
public:
    explicit TkxElement(TQuiddoc* document) : TkxContainerNode(document) {}
    TkxElement(TQuiddoc* document, internal::TAtArenaSlotStart at) : TkxContainerNode(document, at) {}

    std::string GetName() const override { return TextForId(nameId_); }
    // The value node's value, LF expanded to the document's LineBreakStyle;
    // empty without value node.
    std::string GetValue() const override;
    // Stored as given.
    void SetName(std::string_view name) override { nameId_ = IdForText(name); }
    // Empty text: the value node is deleted. Otherwise the value node gets the
    // text, or a new character-data node holding it is inserted right after
    // the head nodes and becomes the value node.
    void SetValue(std::string_view value) override;
    // Reads the element after "<": name, start tag, content, end tag.
    TXmlNode* Parse(TkxXmlParser& reader) override;
    // Reads the name and the start tag after "<"; true when the start tag
    // ended with ">", so that content and an end tag follow.
    bool ParseStartTag(TkxXmlParser& reader);
    // Once the element is closed while reading: cuts its sub-node list to the
    // count, which the reader remembers for the next element of this name.
    void NoteClosedSize(TkxXmlParser& reader);
    void WriteTo(TStream& stream) const override;
    TkxNodeKind GetKind() const override { return TkxNodeKind::Element; }
    void ParseTextRun(TkxXmlParser& reader) override;

    int32_t NameId() const { return nameId_; }
    void SetNameId(int32_t id) { nameId_ = id; }

protected:
    void CopyOwnFields(const TXmlNode& source) override;
    bool AcceptsCopyFrom(const TXmlNode& source) const override;

private:
    int32_t nameId_ = 0;
};

}  // namespace quiddoc
