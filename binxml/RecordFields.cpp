#include "binxml/RecordFields.h"

#include <algorithm>
#include <limits>

#include "quiddoc/Attribute.h"
#include "quiddoc/ContainerNode.h"
#include "quiddoc/DtdNodes.h"
#include "quiddoc/Element.h"
#include "quiddoc/TextNodes.h"

namespace quiddoc {

namespace {

constexpr uint32_t kLowByte = 0xFF;

uint32_t CountField(int count) { return static_cast<uint32_t>(std::max(count, 0)); }

TkxValueField PlainValueOf(const TkxCharData& text) { return {text.ValueId(), 0}; }

TkxValueField QuotedValueOf(const TkxQuotedText& text) {
    return {text.ValueId(), static_cast<uint32_t>(text.QuoteStyle())};
}

void StoreQuotedValue(TkxQuotedText& text, const TkxValueField& field) {
    text.SetValueId(field.ValueId);
    text.SetQuoteStyle(static_cast<TkxQuoteStyle>(field.QuoteStyle & kLowByte));
}

// The sub-node counts come from any node, so the records of its sub-tree stay
// in step with the count written even for a node of the wrong class.
bool GatherContainerHead(const TXmlNode& node, TkxRecordFields& fields) {
    fields.SubNodeCount = CountField(node.SubNodeCount());
    fields.HeadCount = CountField(node.HeadNodeCount());
    const auto* container = dynamic_cast<const TkxContainerNode*>(&node);
    if (container) fields.ValueIndexPlusOne = CountField(container->ValueIndex() + 1);
    return container != nullptr;
}

void ApplyContainerHead(TkxContainerNode& container, const TkxRecordFields& fields) {
    const uint32_t limit = std::min<uint32_t>(fields.SubNodeCount, std::numeric_limits<int32_t>::max());
    container.SetHeadCount(static_cast<int32_t>(std::min(fields.HeadCount, limit)));
    const bool valueInside = fields.ValueIndexPlusOne >= 1 && fields.ValueIndexPlusOne <= limit;
    container.SetValueIndex(valueInside ? static_cast<int32_t>(fields.ValueIndexPlusOne - 1) : -1);
}

}  // namespace

bool GatherRecordFields(const TXmlNode& node, TkxRecordLayout layout, TkxRecordFields& fields) {
    switch (layout) {
        case TkxRecordLayout::Element: {
            const bool isContainer = GatherContainerHead(node, fields);
            const auto* element = dynamic_cast<const TkxElement*>(&node);
            if (!element) return false;
            fields.NameId = element->NameId();
            fields.ClosingStyle = element->NodeClosingStyle();
            return isContainer;
        }
        case TkxRecordLayout::Container: return GatherContainerHead(node, fields);
        case TkxRecordLayout::DocType: {
            const bool isContainer = GatherContainerHead(node, fields);
            const auto* docType = dynamic_cast<const TkxDocType*>(&node);
            if (!docType) return false;
            fields.NameId = docType->NameId();
            fields.ExternalId = docType->ExternalId()->ValueId();
            fields.SystemLiteral = QuotedValueOf(*docType->SystemLiteral());
            fields.PublicLiteral = QuotedValueOf(*docType->PublicLiteral());
            return isContainer;
        }
        case TkxRecordLayout::Attribute: {
            const auto* attribute = dynamic_cast<const TkxAttribute*>(&node);
            if (!attribute) return false;
            fields.NameId = attribute->NameId();
            fields.Value = QuotedValueOf(*attribute->CoreValue());
            return true;
        }
        case TkxRecordLayout::Text: {
            const auto* text = dynamic_cast<const TkxCharData*>(&node);
            if (!text) return false;
            fields.Value = PlainValueOf(*text);
            return true;
        }
        case TkxRecordLayout::QuotedText: {
            const auto* text = dynamic_cast<const TkxQuotedText*>(&node);
            if (!text) return false;
            fields.Value = QuotedValueOf(*text);
            return true;
        }
        case TkxRecordLayout::End:
        case TkxRecordLayout::Unknown: return true;
    }
    return true;
}

bool ApplyRecordFields(TXmlNode& node, TkxRecordLayout layout, const TkxRecordFields& fields) {
    switch (layout) {
        case TkxRecordLayout::Element: {
            auto* element = dynamic_cast<TkxElement*>(&node);
            if (!element) return false;
            ApplyContainerHead(*element, fields);
            element->SetNameId(fields.NameId);
            element->SetNodeClosingStyle(static_cast<TkxClosingStyle>(fields.ClosingStyle & kLowByte));
            return true;
        }
        case TkxRecordLayout::Container: {
            auto* container = dynamic_cast<TkxContainerNode*>(&node);
            if (!container) return false;
            ApplyContainerHead(*container, fields);
            return true;
        }
        case TkxRecordLayout::DocType: {
            auto* docType = dynamic_cast<TkxDocType*>(&node);
            if (!docType) return false;
            ApplyContainerHead(*docType, fields);
            docType->SetNameId(fields.NameId);
            docType->ExternalId()->SetValueId(fields.ExternalId);
            StoreQuotedValue(*docType->SystemLiteral(), fields.SystemLiteral);
            StoreQuotedValue(*docType->PublicLiteral(), fields.PublicLiteral);
            return true;
        }
        case TkxRecordLayout::Attribute: {
            auto* attribute = dynamic_cast<TkxAttribute*>(&node);
            if (!attribute) return false;
            attribute->SetNameId(fields.NameId);
            StoreQuotedValue(*attribute->CoreValue(), fields.Value);
            return true;
        }
        case TkxRecordLayout::Text: {
            auto* text = dynamic_cast<TkxCharData*>(&node);
            if (!text) return false;
            text->SetValueId(fields.Value.ValueId);
            return true;
        }
        case TkxRecordLayout::QuotedText: {
            auto* text = dynamic_cast<TkxQuotedText*>(&node);
            if (!text) return false;
            StoreQuotedValue(*text, fields.Value);
            return true;
        }
        case TkxRecordLayout::End:
        case TkxRecordLayout::Unknown: return false;
    }
    return false;
}

}  // namespace quiddoc
