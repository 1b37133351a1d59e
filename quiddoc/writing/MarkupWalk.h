// TkxMarkupWalk: the one walk of the XML writer over nodes. Per node it asks
// NodeTraits once which form to write (Dispatch):
// - the library's own text and attribute classes: their stock form, straight
//   into the sink (StockNodeWriting.h);
// - elements of exactly TkxElement: opened by the walk itself, with an
//   explicit stack, so the depth of a tree never deepens the call stack;
// - any other node: its virtual WriteTo, with the sink's stream.
// The sink, and with it the answer to "direct UTF-8 writer or plain
// stream?", is chosen by whoever starts the walk (WithMarkupSink).
#pragma once

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <type_traits>
#include <vector>

#include "quiddoc/Attribute.h"
#include "quiddoc/ContainerNode.h"
#include "quiddoc/Document.h"
#include "quiddoc/Element.h"
#include "quiddoc/NodeList.h"
#include "quiddoc/NodeTraits.h"
#include "quiddoc/TextNodes.h"
#include "quiddoc/writing/ElementAccess.h"
#include "quiddoc/writing/MarkupSink.h"
#include "quiddoc/writing/StockNodeWriting.h"
#include "quiddoc/writing/SubNodePrefetch.h"

namespace quiddoc {

template <class TSink>
class TkxMarkupWalk {
public:
    // document: whose string table the prefetcher looks into (may be nullptr).
    TkxMarkupWalk(TSink& sink, const TQuiddoc* document)
        : sink_(sink), prefetcher_(document ? document->SymbolTable() : nullptr) {}

    // The markup of node, in the form its class calls for.
    void Node(const TXmlNode& node) { Dispatch(node, NodeTraits(&node)); }

    // element in the written form of TkxElement: read through its virtual
    // operations unless stock (then directly). Its sub-nodes are dispatched.
    void Element(const TkxElement& element, bool stock) {
        const size_t base = stack_.size();
        if (stock)
            Open<TkxStockElementAccess>(element, {});
        else
            Open<TkxVirtualElementAccess>(element, {});
        while (stack_.size() > base) {
            if (stack_.back().stock)
                Step<TkxStockElementAccess>();
            else
                Step<TkxVirtualElementAccess>();
        }
    }

    // The first count nodes of list (or of container's sub-nodes) as
    // start-tag content: each attribute after a space unless text stands
    // before it, the text nodes as they are; other nodes are left out.
    void HeadNodes(const TkxNodeList& list, int count) {
        WriteHeadNodes(std::min(count, list.Count()), [&list](int i) { return list.Entries()[i]; });
    }
    void HeadNodes(const TkxContainerNode& container, int count) {
        WriteHeadNodes(std::min(count, container.SubNodeCount()),
                       [&container](int i) { return container.SubNodeAt(i); });
    }

    TSink& Sink() { return sink_; }
    // The stream behind the sink, for nodes that write themselves.
    TStream& Stream() { return sink_.Stream(); }

private:
    struct TFrame {
        const TkxElement* element;
        int index;
        bool stock;               // read through TkxStockElementAccess
        bool asksLayout;          // indentation and line breaks may be non-empty
        int8_t hasSubContainers;  // -1 until asked
        TkxPrefetchProgress prefetch;  // of stock elements
    };

    void Dispatch(const TXmlNode& node, uint32_t traits) {
        if (traits & ntStockText)
            WriteStockTextNode(sink_, node, traits);
        else if (traits & ntExactAttribute)
            WriteStockAttribute(sink_, static_cast<const TkxAttribute&>(node), false);
        else if (traits & ntExactElementAlways)
            Element(static_cast<const TkxElement&>(node), (traits & ntExactElement) != 0);
        else
            node.WriteTo(sink_.Stream());
    }

    template <class TAt>
    void WriteHeadNodes(int count, TAt&& at) {
        uint32_t previousTraits = 0;
        for (int i = 0; i < count; ++i) {
            const TXmlNode* node = at(i);
            const uint32_t traits = NodeTraits(node);
            const bool spaceBefore = !(previousTraits & ntCharData);
            // Stock nodes answer their kind without being asked.
            if (traits & ntExactAttribute) {
                WriteStockAttribute(sink_, static_cast<const TkxAttribute&>(*node), spaceBefore);
            } else if (traits & ntStockText) {
                Dispatch(*node, traits);
            } else if (node->GetKind() == TkxNodeKind::Attribute) {
                if (spaceBefore) sink_.Put(std::string_view(" "));
                Dispatch(*node, traits);
            } else if (traits & ntCharData) {
                Dispatch(*node, traits);
            }
            previousTraits = traits;
        }
    }

    // The start tag; the element goes on the stack unless it closed there.
    template <class TAccess>
    void Open(const TkxElement& element, const TkxPrefetchProgress& prefetch) {
        TFrame frame{&element, element.HeadCount(), TAccess::kStock, TAccess::AsksLayout(element), -1, prefetch};
        if (frame.asksLayout) {
            // Asked before the start tag is written, as the written form says.
            frame.hasSubContainers = TAccess::HasSubContainers(element);
            sink_.Put(std::string_view(element.IndentPrefix()));
        }
        if constexpr (TAccess::kStock) prefetcher_.Advance(element.SubNodes(), frame.prefetch, 0);
        TAccess::PutTag(sink_, "<", element, {});
        TAccess::WriteHeadNodes(*this, element);
        if (TAccess::Count(element) == element.HeadCount() && TAccess::ClosingStyle(element) == csSelfClose) {
            const TQuiddoc* document = element.OwningQuiddoc();
            sink_.Put(document ? std::string_view(document->EmptyElementClose()) : std::string_view("/>"));
            if (frame.asksLayout) sink_.Put(std::string_view(element.ReadableLineBreak()));
            sink_.ReportProgress(element);
            return;
        }
        sink_.Put(std::string_view(">"));
        stack_.push_back(frame);
    }

    // One child of the element on top of the stack, or its end tag.
    template <class TAccess>
    void Step() {
        const size_t top = stack_.size() - 1;
        const TFrame frame = stack_[top];  // a copy: opening a child may move the stack
        const TkxElement& element = *frame.element;
        if (frame.index >= TAccess::Count(element)) {
            WriteEndTag<TAccess>(frame);
            stack_.pop_back();
            return;
        }
        const int index = stack_[top].index++;
        if constexpr (TAccess::kStock) prefetcher_.Advance(element.SubNodes(), stack_[top].prefetch, index);
        const TXmlNode* child = TAccess::At(element, index);
        const uint32_t traits = NodeTraits(child);
        const bool isText = (traits & ntCharData) != 0;
        // A stock child of a frame that asks no layout has none to give.
        const bool asked = frame.asksLayout || !(traits & (ntStockText | ntExactElement));
        if (index == element.HeadCount() && !isText && frame.asksLayout)
            sink_.Put(std::string_view(element.ReadableLineBreak()));
        if (index > element.HeadCount() && isText && asked && HasSubContainers<TAccess>(top))
            sink_.Put(std::string_view(child->IndentPrefix()));
        if (traits & ntExactElementAlways)
            OpenChild(static_cast<const TkxElement&>(*child), traits, frame, index);
        else if (traits & (ntElement | ntCharData))
            Dispatch(*child, traits);
        if (isText && frame.asksLayout && HasSubContainers<TAccess>(top))
            sink_.Put(std::string_view(element.ReadableLineBreak()));
    }

    void OpenChild(const TkxElement& child, uint32_t traits, const TFrame& parent, int index) {
        if (!(traits & ntExactElement)) {
            Open<TkxVirtualElementAccess>(child, {});
            return;
        }
        const TkxPrefetchProgress prefetch =
            parent.stock ? TkxSubNodePrefetcher::ChildProgress(parent.prefetch, index, child.SubNodes())
                         : TkxPrefetchProgress{};
        Open<TkxStockElementAccess>(child, prefetch);
    }

    template <class TAccess>
    bool HasSubContainers(size_t at) {
        TFrame& frame = stack_[at];
        if (frame.hasSubContainers < 0) frame.hasSubContainers = TAccess::HasSubContainers(*frame.element);
        return frame.hasSubContainers != 0;
    }

    template <class TAccess>
    void WriteEndTag(const TFrame& frame) {
        const TkxElement& element = *frame.element;
        if (frame.asksLayout && frame.hasSubContainers > 0) sink_.Put(std::string_view(element.IndentPrefix()));
        TAccess::PutTag(sink_, "</", element, ">");
        if (frame.asksLayout) sink_.Put(std::string_view(element.ReadableLineBreak()));
        sink_.ReportProgress(element);
    }

    TSink& sink_;
    TkxSubNodePrefetcher prefetcher_;
    std::vector<TFrame> stack_;
};

// Calls write(walk) with a walk over the sink that suits stream (chosen here,
// once for everything the walk writes).
template <class TWrite>
void WithMarkupWalk(TStream& stream, TQuiddoc* document, TWrite&& write) {
    WithMarkupSink(stream, document, [&](auto& sink) {
        TkxMarkupWalk<std::remove_reference_t<decltype(sink)>> walk(sink, document);
        write(walk);
    });
}

}  // namespace quiddoc
