// How a node record of binary XML is laid out after its kind: the one table
// that the reader and the writer both follow.
#pragma once

#include <cstdint>

#include "quiddoc/NodeKind.h"

namespace quiddoc {

enum class TkxRecordLayout : uint8_t {
    // Sub-node count, HeadCount, ValueIndex + 1, name, NodeClosingStyle
    // (Element and the DTD declarations).
    Element,
    // Name, value, quote style.
    Attribute,
    // Value (character data, comments, CDATA, instructions, whitespace).
    Text,
    // Sub-node count, HeadCount, ValueIndex + 1 (declarations, style sheets).
    Container,
    // The container fields, name, external id, system literal with its quote
    // style, public literal with its quote style.
    DocType,
    // Value, quote style.
    QuotedText,
    // No fields: the end of the node records.
    End,
    // Not a kind of the format.
    Unknown,
};

constexpr TkxRecordLayout RecordLayoutOfKind(uint32_t kind) {
    switch (kind) {
        case static_cast<uint32_t>(TkxNodeKind::Element):
        case static_cast<uint32_t>(TkxNodeKind::DtdElement):
        case static_cast<uint32_t>(TkxNodeKind::DtdAttList):
        case static_cast<uint32_t>(TkxNodeKind::DtdEntity):
        case static_cast<uint32_t>(TkxNodeKind::DtdNotation): return TkxRecordLayout::Element;
        case static_cast<uint32_t>(TkxNodeKind::Attribute): return TkxRecordLayout::Attribute;
        case static_cast<uint32_t>(TkxNodeKind::CharData):
        case static_cast<uint32_t>(TkxNodeKind::Comment):
        case static_cast<uint32_t>(TkxNodeKind::CData):
        case static_cast<uint32_t>(TkxNodeKind::ConditionalSection):
        case static_cast<uint32_t>(TkxNodeKind::Instruction):
        case static_cast<uint32_t>(TkxNodeKind::WhiteSpace): return TkxRecordLayout::Text;
        case static_cast<uint32_t>(TkxNodeKind::Declaration):
        case static_cast<uint32_t>(TkxNodeKind::Stylesheet): return TkxRecordLayout::Container;
        case static_cast<uint32_t>(TkxNodeKind::DocType): return TkxRecordLayout::DocType;
        case static_cast<uint32_t>(TkxNodeKind::QuotedText): return TkxRecordLayout::QuotedText;
        case static_cast<uint32_t>(TkxNodeKind::EndTag): return TkxRecordLayout::End;
        default: return TkxRecordLayout::Unknown;
    }
}

// Layouts that carry a sub-node count.
constexpr bool HasContainerHead(TkxRecordLayout layout) {
    return layout == TkxRecordLayout::Element || layout == TkxRecordLayout::Container ||
           layout == TkxRecordLayout::DocType;
}

}  // namespace quiddoc
