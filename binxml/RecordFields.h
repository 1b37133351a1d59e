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

// The fields of node for layout. False when node is not of the class the
// layout belongs to; fields then keep their neutral values (the container
// head is taken from any node).
bool GatherRecordFields(const TXmlNode& node, TkxRecordLayout layout, TkxRecordFields& fields);

// Stores fields into node. HeadCount and the value index are kept within
// the sub-node count (an index outside gives no value node); closing and
// quote styles keep their low byte. False when node is not of the class the
// layout belongs to (nothing is stored then).
bool ApplyRecordFields(TXmlNode& node, TkxRecordLayout layout, const TkxRecordFields& fields);

}  // namespace quiddoc
