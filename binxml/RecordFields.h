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

// Whether node is of the class that records of layout describe.
bool FitsRecordLayout(const TXmlNode& node, TkxRecordLayout layout);

// The fields of node for layout. False when node does not fit the layout;
// fields then keep their neutral values, but the container head is taken
// from any node, so the records of its sub-tree stay in step with the count.
bool GatherRecordFields(const TXmlNode& node, TkxRecordLayout layout, TkxRecordFields& fields);

// Stores fields into node, which must fit the layout. HeadCount and the
// value index are kept within the sub-node count (an index outside gives no
// value node); closing and quote styles keep their low byte.
void ApplyRecordFields(TXmlNode& node, TkxRecordLayout layout, const TkxRecordFields& fields);

}  // namespace quiddoc
