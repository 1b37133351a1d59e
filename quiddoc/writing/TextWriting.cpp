// Writing of character data, quoted literals and attributes.
#include "platform/Stream.h"
#include "quiddoc/Attribute.h"
#include "quiddoc/NodeTraits.h"
#include "quiddoc/TextNodes.h"
#include "quiddoc/writing/MarkupSink.h"
#include "quiddoc/writing/StockNodeWriting.h"

namespace quiddoc {

void TkxCharData::WriteTo(TStream& stream) const { WriteMarkupText(stream); }

void TkxCharData::WriteMarkupText(TStream& stream) const {
    if (!HasNodeTrait(this, ntStockText)) {
        WriteText(stream, GetMarkupText());
        return;
    }
    WithMarkupSink(stream, *this, [this](auto& sink) { WriteStockText(sink, *this); });
}

void TkxQuotedText::WriteTo(TStream& stream) const {
    if (HasNodeTrait(this, ntStockText)) {
        WithMarkupSink(stream, *this, [this](auto& sink) { WriteStockQuotedText(sink, *this); });
        return;
    }
    const char quote = QuoteChar();
    WriteText(stream, std::string_view(&quote, 1));
    WriteMarkupText(stream);
    WriteText(stream, std::string_view(&quote, 1));
    ReportProgress(stream.Position());
}

void TkxAttribute::WriteTo(TStream& stream) const {
    if (HasNodeTrait(this, ntExactAttribute)) {
        WithMarkupSink(stream, *this, [this](auto& sink) { WriteStockAttribute(sink, *this, false); });
        return;
    }
    WriteText(stream, GetName());
    WriteText(stream, "=");
    coreValue_.WriteTo(stream);
}

}  // namespace quiddoc
