// The markup nodes beside elements: the XML declaration and the style-sheet
// instruction (containers of attributes), comments, CDATA sections,
// conditional sections and processing instructions (character data).
#pragma once

#include <string>
#include <string_view>

#include "quiddoc/ContainerNode.h"
#include "quiddoc/TextNodes.h"

namespace quiddoc {

class TkxDeclaration : public TkxContainerNode {
    QUIDDOC_NODE_CLASS(TkxDeclaration)
public:
    using TkxContainerNode::TkxContainerNode;

    std::string GetName() const override { return "xml"; }
    // Reads the attributes after "<?xml" up to "?>" and one line break
    // directly after it; any other end is warned about.
    TXmlNode* Parse(TkxXmlParser& reader) override;
    // "<?xml", every sub-node as tag content, "?>" and a line break in every
    // whitespace mode.
    void WriteTo(TStream& stream) const override;
    TkxNodeKind GetKind() const override { return TkxNodeKind::Declaration; }

    // The "encoding" and "version" attributes, set or appended.
    void SetDeclaredEncoding(std::string_view encoding);
    void SetDeclaredVersion(std::string_view version);
};

class TkxStyleSheet : public TkxDeclaration {
    QUIDDOC_NODE_CLASS(TkxStyleSheet)
public:
    using TkxDeclaration::TkxDeclaration;

    std::string GetName() const override { return "xml-stylesheet"; }
    // As the declaration, the line break only in wmIndented.
    void WriteTo(TStream& stream) const override;
    TkxNodeKind GetKind() const override { return TkxNodeKind::Stylesheet; }
};

class TkxComment : public TkxCharData {
    QUIDDOC_NODE_CLASS(TkxComment)
public:
    using TkxCharData::TkxCharData;

    // Stores the text up to "-->" as read; nothing when "-->" never comes.
    TXmlNode* Parse(TkxXmlParser& reader) override;
    // "<!--", the markup text, "-->"; no indentation, no line break.
    void WriteTo(TStream& stream) const override;
    TkxNodeKind GetKind() const override { return TkxNodeKind::Comment; }
};

// Holds its text exactly: GetValue resolves nothing, SetValue escapes nothing.
class TkxCData : public TkxComment {
    QUIDDOC_NODE_CLASS(TkxCData)
public:
    using TkxComment::TkxComment;

    std::string GetValue() const override { return TextForId(ValueId()); }
    void SetValue(std::string_view value) override { SetMarkupText(value); }
    // Stores the text up to "]]>" as read.
    TXmlNode* Parse(TkxXmlParser& reader) override;
    void WriteTo(TStream& stream) const override;
    TkxNodeKind GetKind() const override { return TkxNodeKind::CData; }
};

// A comment in every respect, kind included.
class TkxConditionalSection : public TkxComment {
    QUIDDOC_NODE_CLASS(TkxConditionalSection)
public:
    using TkxComment::TkxComment;
};

// A processing instruction; its text starts with the target name.
class TkxInstruction : public TkxCharData {
    QUIDDOC_NODE_CLASS(TkxInstruction)
public:
    using TkxCharData::TkxCharData;

    std::string GetName() const override { return "PI"; }
    // Stores the text up to "?>" as read.
    TXmlNode* Parse(TkxXmlParser& reader) override;
    // "<?" + the value (predefined entities resolved) + "?>".
    void WriteTo(TStream& stream) const override;
    TkxNodeKind GetKind() const override { return TkxNodeKind::Instruction; }
};

// The value of node's first attribute named "encoding" (any letter case);
// empty when there is none.
std::string DeclaredEncoding(const TXmlNode* node);

}  // namespace quiddoc
