// The written forms of character data, quoted literals and attributes, read
// through their virtual operations: what their WriteTo writes. The markup walk
// writes the library's own classes in their stock form instead.
#include "platform/Stream.h"
#include "quiddoc/Attribute.h"
#include "quiddoc/NodeTraits.h"
#include "quiddoc/TextNodes.h"
#include "quiddoc/writing/MarkupSink.h"
#include "quiddoc/writing/StockNodeWriting.h"

namespace quiddoc {

namespace {

void WriteCharDataForm(TStream& stream, const TkxCharData& text) {
    TkxStreamSink sink(stream, text.OwningQuiddoc());
    sink.Put(std::string_view(text.GetMarkupText()));
}

// Quote, markupText, quote, then the progress report of node (a literal, or
// an attribute holding its value).
void WriteQuotedForm(TStream& stream, const TXmlNode& node, char quote, std::string_view markupText) {
    TkxStreamSink sink(stream, node.OwningQuiddoc());
    sink.Put(quote);
    sink.Put(markupText);
    sink.Put(quote);
    sink.ReportProgress(node);
}

// The value in the stock form of a literal; with the reference paths forced,
// in the form of a literal's WriteTo, its markup text in one piece.
void WriteAttributeForm(TStream& stream, const TkxAttribute& attribute) {
    WithMarkupSink(stream, attribute.OwningQuiddoc(), [&attribute](auto& sink) {
        const std::string name = attribute.GetName();
        sink.PutAll(std::string_view(name), std::string_view("="));
        if (ReferencePathsForced())
            WriteQuotedForm(sink.Stream(), attribute, attribute.QuoteChar(), attribute.MarkupValueText());
        else
            WriteStockQuoted(sink, attribute, attribute.ValueId(), attribute.QuoteChar());
    });
}

}  // namespace

void TkxCharData::WriteTo(TStream& stream) const { WriteCharDataForm(stream, *this); }

void TkxQuotedText::WriteTo(TStream& stream) const { WriteQuotedForm(stream, *this, QuoteChar(), GetMarkupText()); }

void TkxAttribute::WriteTo(TStream& stream) const { WriteAttributeForm(stream, *this); }

}  // namespace quiddoc
