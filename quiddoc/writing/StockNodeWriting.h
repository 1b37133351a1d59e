// The markup of the library's own text, attribute and start-tag nodes,
// written into a sink (quiddoc/MarkupSink.h). The WriteTo of these classes
// and the element writer share these, so both write the same pieces.
#pragma once

#include <algorithm>
#include <cstring>
#include <string_view>

#include "quiddoc/Attribute.h"
#include "quiddoc/ContainerNode.h"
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

// The start-tag content among the sub-nodes that count() and at(i) give:
// each attribute after a space unless text stands before it, and the text
// nodes as they are; other nodes are left out. Stock nodes are written here,
// the rest through their WriteTo.
template <class TSink, class TCount, class TAt>
void WriteHeadNodesTo(TSink& sink, TCount&& count, TAt&& at) {
    uint32_t previousTraits = 0;
    for (int i = 0; i < count(); ++i) {
        const TXmlNode* node = at(i);
        const uint32_t traits = NodeTraits(node);
        // Stock nodes answer their kind without being asked.
        if (traits & ntExactAttribute) {
            WriteStockAttribute(sink, static_cast<const TkxAttribute&>(*node), !(previousTraits & ntCharData));
        } else if (traits & ntStockText) {
            WriteStockTextNode(sink, *node, traits);
        } else if (node->GetKind() == TkxNodeKind::Attribute) {
            if (!(previousTraits & ntCharData)) sink.Put(std::string_view(" "));
            node->WriteTo(sink.Stream());
        } else if (traits & ntCharData) {
            node->WriteTo(sink.Stream());
        }
        previousTraits = traits;
    }
}

// The first count sub-nodes of container as start-tag content, through its
// SubNodeCount and SubNodeAt.
template <class TSink>
void WriteHeadNodesTo(TSink& sink, const TkxContainerNode& container, int count) {
    WriteHeadNodesTo(
        sink, [&] { return std::min(count, container.SubNodeCount()); },
        [&](int i) { return container.SubNodeAt(i); });
}

// The same for a container of exactly the library's class, whose sub-nodes
// are those of its list.
template <class TSink>
void WriteStockHeadNodesTo(TSink& sink, const TkxContainerNode& container, int count) {
    const TkxNodeList& list = container.SubNodes();
    WriteHeadNodesTo(
        sink, [&] { return std::min(count, list.Count()); }, [&](int i) { return list.begin()[i]; });
}

}  // namespace quiddoc
