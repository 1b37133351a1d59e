// Storing the fields of a node record into the node made for it. Inline, so
// that a reader that knows the node's class and layout at the call stores
// the fields straight into it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

#include "binxml/RecordFields.h"
#include "quiddoc/Attribute.h"
#include "quiddoc/ContainerNode.h"
#include "quiddoc/DtdNodes.h"
#include "quiddoc/Element.h"
#include "quiddoc/TextNodes.h"

namespace quiddoc {

namespace record_apply_detail {

constexpr uint32_t kLowByte = 0xFF;

// holder: a quoted literal, or an attribute holding its value.
template <class THolder>
void StoreQuotedValue(THolder& holder, const TkxValueField& field) {
    holder.SetValueId(field.ValueId);
    holder.SetQuoteStyle(static_cast<TkxQuoteStyle>(field.QuoteStyle & kLowByte));
}

inline void ApplyContainerHead(TkxContainerNode& container, const TkxRecordFields& fields) {
    const uint32_t limit = std::min<uint32_t>(fields.SubNodeCount, std::numeric_limits<int32_t>::max());
    container.SetHeadCount(static_cast<int32_t>(std::min(fields.HeadCount, limit)));
    const bool valueInside = fields.ValueIndexPlusOne >= 1 && fields.ValueIndexPlusOne <= limit;
    container.SetValueIndex(valueInside ? static_cast<int32_t>(fields.ValueIndexPlusOne - 1) : -1);
}

}  // namespace record_apply_detail

// Stores fields into node, which must fit the layout. HeadCount and the
// value index are kept within the sub-node count (an index outside gives no
// value node); closing and quote styles keep their low byte.
template <TkxRecordLayout layout>
void ApplyRecordFields(TXmlNode& node, const TkxRecordFields& fields) {
    using namespace record_apply_detail;
    if constexpr (layout == TkxRecordLayout::Element) {
        auto& element = static_cast<TkxElement&>(node);
        ApplyContainerHead(element, fields);
        element.SetNameId(fields.NameId);
        element.SetNodeClosingStyle(static_cast<TkxClosingStyle>(fields.ClosingStyle & kLowByte));
    } else if constexpr (layout == TkxRecordLayout::Container) {
        ApplyContainerHead(static_cast<TkxContainerNode&>(node), fields);
    } else if constexpr (layout == TkxRecordLayout::DocType) {
        auto& docType = static_cast<TkxDocType&>(node);
        ApplyContainerHead(docType, fields);
        docType.SetNameId(fields.NameId);
        docType.ExternalId()->SetValueId(fields.ExternalId);
        StoreQuotedValue(*docType.SystemLiteral(), fields.SystemLiteral);
        StoreQuotedValue(*docType.PublicLiteral(), fields.PublicLiteral);
    } else if constexpr (layout == TkxRecordLayout::Attribute) {
        auto& attribute = static_cast<TkxAttribute&>(node);
        attribute.SetNameId(fields.NameId);
        StoreQuotedValue(attribute, fields.Value);
    } else if constexpr (layout == TkxRecordLayout::Text) {
        static_cast<TkxCharData&>(node).SetValueId(fields.Value.ValueId);
    } else if constexpr (layout == TkxRecordLayout::QuotedText) {
        StoreQuotedValue(static_cast<TkxQuotedText&>(node), fields.Value);
    }
}

}  // namespace quiddoc
