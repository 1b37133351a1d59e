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

// The stored text of id, its line ends expanded as node's document asks.
template <class TSink>
void WriteStockStoredText(TSink& sink, const TXmlNode& node, int32_t id) {
    ForEachExpandedRun(sink.Text(node, id), LineBreakStyleOf(node),
                       [&sink](std::string_view piece) { sink.Put(piece); });
}

// The stored text of a stock text node, its line ends expanded.
template <class TSink>
void WriteStockText(TSink& sink, const TkxCharData& text) {
    WriteStockStoredText(sink, text, text.ValueId());
}

// Quote, the stored text of id, quote, then the progress report of node (a
// literal, or an attribute holding its value).
template <class TSink>
void WriteStockQuoted(TSink& sink, const TXmlNode& node, int32_t id, char quote) {
    sink.Put(quote);
    WriteStockStoredText(sink, node, id);
    sink.Put(quote);
    sink.ReportProgress(node);
}

// A literal in its stock form.
template <class TSink>
void WriteStockQuotedText(TSink& sink, const TkxQuotedText& text) {
    WriteStockQuoted(sink, text, text.ValueId(), text.QuoteChar());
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
    const int32_t valueId = attribute.ValueId();
    const char quote = attribute.QuoteChar();
    const std::string_view text = sink.Text(attribute, valueId);
    if (LineBreakStyleOf(attribute) != lbLF && !text.empty() && std::memchr(text.data(), '\n', text.size())) {
        sink.PutAll(space, name, std::string_view("="));
        WriteStockQuoted(sink, attribute, valueId, quote);
        return;
    }
    // No line end to expand: the whole attribute is one run of pieces.
    const std::string_view quoteText(&quote, 1);
    sink.PutAll(space, name, std::string_view("="), quoteText, text, quoteText);
    sink.ReportProgress(attribute);
}

}  // namespace quiddoc
