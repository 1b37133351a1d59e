// The fields of one node record, between a node and the stream: the writer
// gathers them from a node, the reader applies them to a new node. Which of
// them a record carries depends on its layout (RecordLayout.h).
#pragma once

#include <cstdint>

#include "binxml/RecordLayout.h"

namespace quiddoc {

class TXmlNode;

// A string id with the quote style of its literal (unused for plain text).
struct TkxValueField {
    int32_t ValueId = 0;
    uint32_t QuoteStyle = 0;
};

// Neutral values (no sub-nodes, empty strings, style 0) where a node gives
// nothing.
struct TkxRecordFields {
    // Container head.
    uint32_t SubNodeCount = 0;
    uint32_t HeadCount = 0;
    uint32_t ValueIndexPlusOne = 0;  // 0: no value node
    // Element, attribute and DOCTYPE name; element closing style.
    int32_t NameId = 0;
    uint32_t ClosingStyle = 0;
    // Text, attribute value, quoted text.
    TkxValueField Value;
    // DOCTYPE.
    int32_t ExternalId = 0;
    TkxValueField SystemLiteral;
    TkxValueField PublicLiteral;
};

// Reads the fields of a record of layout in their order from source, which
// gives plain cardinals with Cardinal() and fills a string id with
// StringRef(int32_t& id).
template <TkxRecordLayout layout, class Source>
[[gnu::always_inline]] inline void ReadRecordFieldsFrom(Source& source, TkxRecordFields& fields) {
    const auto readValue = [&source](TkxValueField& field, bool quoted) {
        source.StringRef(field.ValueId);
        if (quoted) field.QuoteStyle = source.Cardinal();
    };
    if constexpr (HasContainerHead(layout)) {
        fields.SubNodeCount = source.Cardinal();
        fields.HeadCount = source.Cardinal();
        fields.ValueIndexPlusOne = source.Cardinal();
    }
    if constexpr (layout == TkxRecordLayout::Element) {
        source.StringRef(fields.NameId);
        fields.ClosingStyle = source.Cardinal();
    } else if constexpr (layout == TkxRecordLayout::DocType) {
        source.StringRef(fields.NameId);
        source.StringRef(fields.ExternalId);
        readValue(fields.SystemLiteral, true);
        readValue(fields.PublicLiteral, true);
    } else if constexpr (layout == TkxRecordLayout::Attribute) {
        source.StringRef(fields.NameId);
        readValue(fields.Value, true);
    } else if constexpr (layout == TkxRecordLayout::Text) {
        readValue(fields.Value, false);
    } else if constexpr (layout == TkxRecordLayout::QuotedText) {
        readValue(fields.Value, true);
    }
}

// Visits the string id fields of a record of layout in record order.
template <class Visit>
void ForEachStringId(TkxRecordFields& fields, TkxRecordLayout layout, Visit&& visit) {
    switch (layout) {
        case TkxRecordLayout::Element: visit(fields.NameId); break;
        case TkxRecordLayout::DocType:
            visit(fields.NameId);
            visit(fields.ExternalId);
            visit(fields.SystemLiteral.ValueId);
            visit(fields.PublicLiteral.ValueId);
            break;
        case TkxRecordLayout::Attribute:
            visit(fields.NameId);
            visit(fields.Value.ValueId);
            break;
        case TkxRecordLayout::Text:
        case TkxRecordLayout::QuotedText: visit(fields.Value.ValueId); break;
        case TkxRecordLayout::Container:
        case TkxRecordLayout::End:
        case TkxRecordLayout::Unknown: break;
    }
}

// Whether node is of the class that records of layout describe.
bool FitsRecordLayout(const TXmlNode& node, TkxRecordLayout layout);

// The fields of node for layout. False when node does not fit the layout;
// fields then keep their neutral values, but the container head is taken
// from any node, so the records of its sub-tree stay in step with the count.
bool GatherRecordFields(const TXmlNode& node, TkxRecordLayout layout, TkxRecordFields& fields);
// The same for a node whose fit is known already.
void GatherRecordFields(const TXmlNode& node, TkxRecordLayout layout, bool fits, TkxRecordFields& fields);

// Stores the string ids of fields into node, which must fit the layout.
void StoreStringIds(TXmlNode& node, TkxRecordLayout layout, const TkxRecordFields& fields);

}  // namespace quiddoc
