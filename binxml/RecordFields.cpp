/*
 * Moves record fields between nodes and TkxRecordFields. FitsRecordLayout tests a node's dynamic
 * class with dynamic_cast, and GatherRecordFields relies on that answer before it static_casts the
 * node and copies its fields. StoreStringIds writes only the string ids back into a node that must
 * already fit. Counts and indexes that would be negative leave as 0.
 */
#include "binxml/RecordFields.h"

#include <algorithm>

#include "quiddoc/Attribute.h"
#include "quiddoc/ContainerNode.h"
#include "quiddoc/DtdNodes.h"
#include "quiddoc/Element.h"
#include "quiddoc/TextNodes.h"

namespace quiddoc {

namespace {

// The record carries counts as unsigned cardinals, so -3 gives 0 and 7 gives 7.
uint32_t CountField(int count) { return static_cast<uint32_t>(std::max(count, 0)); }

// holder: a quoted literal, or an attribute holding its value.
template <class THolder>
TkxValueField QuotedValueOf(const THolder& holder) {
    // The quote style leaves as its unsigned enum value; ApplyRecordFields keeps only its low byte
    // when storing it back.
    return {holder.ValueId(), static_cast<uint32_t>(holder.QuoteStyle())};
}

void GatherContainerHead(const TkxContainerNode& container, TkxRecordFields& fields) {
    // ValueIndex -1 (no value node) becomes 0 through the +1, and the reader turns 0 back into -1.
    // ValueIndex 2 becomes 3 and reads back as 2 when the sub-node count is at least 3.
    fields.ValueIndexPlusOne = CountField(container.ValueIndex() + 1);
}

}  // namespace

bool FitsRecordLayout(const TXmlNode& node, TkxRecordLayout layout) {
    switch (layout) {
        case TkxRecordLayout::Element: return dynamic_cast<const TkxElement*>(&node) != nullptr;
        case TkxRecordLayout::Container: return dynamic_cast<const TkxContainerNode*>(&node) != nullptr;
        case TkxRecordLayout::DocType: return dynamic_cast<const TkxDocType*>(&node) != nullptr;
        case TkxRecordLayout::Attribute: return dynamic_cast<const TkxAttribute*>(&node) != nullptr;
        case TkxRecordLayout::Text: return dynamic_cast<const TkxCharData*>(&node) != nullptr;
        case TkxRecordLayout::QuotedText: return dynamic_cast<const TkxQuotedText*>(&node) != nullptr;
        // End and Unknown records carry no node fields, so any node fits them.
        case TkxRecordLayout::End:
        case TkxRecordLayout::Unknown: return true;
    }
    return true;
}

// Tests the fit once and passes it on; a caller that already knows the fit, for example from
// TkxLayoutFitCache, calls the other overload directly.
bool GatherRecordFields(const TXmlNode& node, TkxRecordLayout layout, TkxRecordFields& fields) {
    const bool fits = FitsRecordLayout(node, layout);
    GatherRecordFields(node, layout, fits, fields);
    return fits;
}

void GatherRecordFields(const TXmlNode& node, TkxRecordLayout layout, bool fits, TkxRecordFields& fields) {
    // Only these two counts come through TXmlNode's own methods. ValueIndexPlusOne needs the
    // container class, so for a node that does not fit it stays 0.
    if (HasContainerHead(layout)) {
        fields.SubNodeCount = CountField(node.SubNodeCount());
        fields.HeadCount = CountField(node.HeadNodeCount());
    }
    // Every case below static_casts the node, which holds only because fits was established for
    // this layout.
    if (!fits) return;
    switch (layout) {
        case TkxRecordLayout::Element: {
            const auto& element = static_cast<const TkxElement&>(node);
            GatherContainerHead(element, fields);
            fields.NameId = element.NameId();
            fields.ClosingStyle = element.NodeClosingStyle();
            break;
        }
        case TkxRecordLayout::Container: GatherContainerHead(static_cast<const TkxContainerNode&>(node), fields); break;
        case TkxRecordLayout::DocType: {
            const auto& docType = static_cast<const TkxDocType&>(node);
            GatherContainerHead(docType, fields);
            fields.NameId = docType.NameId();
            fields.ExternalId = docType.ExternalId()->ValueId();
            fields.SystemLiteral = QuotedValueOf(*docType.SystemLiteral());
            fields.PublicLiteral = QuotedValueOf(*docType.PublicLiteral());
            break;
        }
        case TkxRecordLayout::Attribute: {
            const auto& attribute = static_cast<const TkxAttribute&>(node);
            fields.NameId = attribute.NameId();
            fields.Value = QuotedValueOf(attribute);
            break;
        }
        // Text records carry no quote style, so QuoteStyle keeps its neutral 0.
        case TkxRecordLayout::Text: fields.Value.ValueId = static_cast<const TkxCharData&>(node).ValueId(); break;
        case TkxRecordLayout::QuotedText: fields.Value = QuotedValueOf(static_cast<const TkxQuotedText&>(node)); break;
        case TkxRecordLayout::End:
        case TkxRecordLayout::Unknown: break;
    }
}

// Unlike ApplyRecordFields, it sets nothing but string ids. Quote styles, the closing style and
// container counts stay as they are, and for a DOCTYPE only the literals' value ids are set.
void StoreStringIds(TXmlNode& node, TkxRecordLayout layout, const TkxRecordFields& fields) {
    switch (layout) {
        case TkxRecordLayout::Element: static_cast<TkxElement&>(node).SetNameId(fields.NameId); break;
        case TkxRecordLayout::DocType: {
            auto& docType = static_cast<TkxDocType&>(node);
            docType.SetNameId(fields.NameId);
            docType.ExternalId()->SetValueId(fields.ExternalId);
            docType.SystemLiteral()->SetValueId(fields.SystemLiteral.ValueId);
            docType.PublicLiteral()->SetValueId(fields.PublicLiteral.ValueId);
            break;
        }
        case TkxRecordLayout::Attribute: {
            auto& attribute = static_cast<TkxAttribute&>(node);
            attribute.SetNameId(fields.NameId);
            attribute.SetValueId(fields.Value.ValueId);
            break;
        }
        case TkxRecordLayout::Text:
        case TkxRecordLayout::QuotedText: static_cast<TkxCharData&>(node).SetValueId(fields.Value.ValueId); break;
        // Container, End and Unknown records hold no string ids.
        case TkxRecordLayout::Container:
        case TkxRecordLayout::End:
        case TkxRecordLayout::Unknown: break;
    }
}

}  // namespace quiddoc
