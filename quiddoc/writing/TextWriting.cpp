// The written forms of character data, quoted literals and attributes, read
// through their virtual operations: what their WriteTo writes. The markup walk
// writes the library's own classes in their stock form instead.
#include "platform/Stream.h"
#include "quiddoc/Attribute.h"
#include "quiddoc/TextNodes.h"
#include "quiddoc/writing/MarkupSink.h"
#include "quiddoc/writing/MarkupWalk.h"

namespace quiddoc {

namespace {

void WriteCharDataForm(TStream& stream, const TkxCharData& text) {
    TkxStreamSink sink(stream, text.OwningQuiddoc());
    sink.Put(std::string_view(text.GetMarkupText()));
}

void WriteQuotedTextForm(TStream& stream, const TkxQuotedText& text) {
    TkxStreamSink sink(stream, text.OwningQuiddoc());
    const char quote = text.QuoteChar();
    sink.Put(quote);
    sink.Put(std::string_view(text.GetMarkupText()));
    sink.Put(quote);
    sink.ReportProgress(text);
}

// The value through the walk: its class is the library's own.
void WriteAttributeForm(TStream& stream, const TkxAttribute& attribute) {
    WithMarkupWalk(stream, attribute.OwningQuiddoc(), [&attribute](auto& walk) {
        const std::string name = attribute.GetName();
        walk.Sink().PutAll(std::string_view(name), std::string_view("="));
        walk.Node(*attribute.CoreValue());
    });
}

}  // namespace

void TkxCharData::WriteTo(TStream& stream) const { WriteCharDataForm(stream, *this); }

void TkxQuotedText::WriteTo(TStream& stream) const { WriteQuotedTextForm(stream, *this); }

void TkxAttribute::WriteTo(TStream& stream) const { WriteAttributeForm(stream, *this); }

}  // namespace quiddoc
