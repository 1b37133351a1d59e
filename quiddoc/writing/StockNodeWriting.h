// The stock forms of the library's own text and attribute classes, written
// into a sink (MarkupSink.h) by the markup walk: the same bytes as their
// WriteTo, read from the string table in place.
#pragma once

#include <cstring>
#include <string_view>

#include "quiddoc/Attribute.h"
#include "quiddoc/Document.h"
#include "quiddoc/NodeTraits.h"
#include "quiddoc/TextNodes.h"
#include "quiddoc/text/TextRuns.h"

namespace quiddoc {

// What node.DocLineBreakStyle() answers, without the call.
inline TkxLineBreakStyle LineBreakStyleOf(const TXmlNode& node) {
    const TQuiddoc* document = node.OwningQuiddoc();
    return document ? document->LineBreakStyle() : lbCRLF;
}

// The stored text of a stock text node, its line ends expanded.
template <class TSink>
void WriteStockText(TSink& sink, const TkxCharData& text) {
    ForEachExpandedRun(sink.Text(text, text.ValueId()), LineBreakStyleOf(text),
                       [&sink](std::string_view piece) { sink.Put(piece); });
}

// Quote, stored text, quote, then the progress report.
template <class TSink>
void WriteStockQuotedText(TSink& sink, const TkxQuotedText& text) {
    const char quote = text.QuoteChar();
    sink.Put(quote);
    WriteStockText(sink, text);
    sink.Put(quote);
    sink.ReportProgress(text);
}

// What a node with the ntStockText trait writes.
template <class TSink>
void WriteStockTextNode(TSink& sink, const TXmlNode& node, uint32_t traits) {
    if (traits & ntQuotedText)
        WriteStockQuotedText(sink, static_cast<const TkxQuotedText&>(node));
    else
        WriteStockText(sink, static_cast<const TkxCharData&>(node));
}

// name="value" of an attribute with the ntExactAttribute trait, after a
// space when spaceBefore.
template <class TSink>
void WriteStockAttribute(TSink& sink, const TkxAttribute& attribute, bool spaceBefore) {
    const std::string_view space = spaceBefore ? std::string_view(" ") : std::string_view();
    const std::string_view name = sink.Text(attribute, attribute.NameId());
    const TkxQuotedText& value = *attribute.CoreValue();
    const std::string_view text = sink.Text(value, value.ValueId());
    if (LineBreakStyleOf(value) != lbLF && !text.empty() && std::memchr(text.data(), '\n', text.size())) {
        sink.PutAll(space, name, std::string_view("="));
        WriteStockQuotedText(sink, value);
        return;
    }
    // No line end to expand: the whole attribute is one run of pieces.
    const char quote = value.QuoteChar();
    const std::string_view quoteText(&quote, 1);
    sink.PutAll(space, name, std::string_view("="), quoteText, text, quoteText);
    sink.ReportProgress(value);
}

}  // namespace quiddoc
