// How the element writer reads an element: two sets of the same questions.
// TkxStockElementAccess serves elements of exactly TkxElement, whose answers
// are known: fields and the sub-node list are read directly, indentation and
// line breaks are only asked for in wmIndented (elsewhere they are empty).
// TkxVirtualElementAccess serves every other element through its virtual
// operations, so that a class derived from TkxElement is written with its
// own answers (the reference form).
#pragma once

#include <string>
#include <string_view>

#include "quiddoc/Document.h"
#include "quiddoc/Element.h"

namespace quiddoc {

struct TkxStockElementAccess {
    static constexpr bool kStock = true;

    static int Count(const TkxElement& element) { return element.SubNodes().Count(); }
    static const TXmlNode* At(const TkxElement& element, int index) { return element.SubNodes().Entries()[index]; }
    static bool HasSubContainers(const TkxElement& element) { return element.TkxContainerNode::HasSubContainers(); }
    static TkxClosingStyle ClosingStyle(const TkxElement& element) {
        return element.TkxContainerNode::EffectiveClosingStyle();
    }
    // Whether indentation and line breaks may be non-empty.
    static bool AsksLayout(const TkxElement& element) {
        const TQuiddoc* document = element.OwningQuiddoc();
        return document && document->WhitespaceMode() == wmIndented;
    }
    // open, the name, close.
    template <class TSink>
    static void PutTag(TSink& sink, std::string_view open, const TkxElement& element, std::string_view close) {
        sink.PutAll(open, sink.Text(element, element.NameId()), close);
    }
    // The start-tag content, from the list.
    template <class TWalk>
    static void WriteHeadNodes(TWalk& walk, const TkxElement& element) {
        walk.HeadNodes(element.SubNodes(), element.HeadCount());
    }
};

struct TkxVirtualElementAccess {
    static constexpr bool kStock = false;

    static int Count(const TkxElement& element) { return element.SubNodeCount(); }
    static const TXmlNode* At(const TkxElement& element, int index) { return element.SubNodeAt(index); }
    static bool HasSubContainers(const TkxElement& element) { return element.HasSubContainers(); }
    static TkxClosingStyle ClosingStyle(const TkxElement& element) { return element.EffectiveClosingStyle(); }
    static bool AsksLayout(const TkxElement&) { return true; }
    template <class TSink>
    static void PutTag(TSink& sink, std::string_view open, const TkxElement& element, std::string_view close) {
        const std::string name = element.GetName();
        sink.PutAll(open, std::string_view(name), close);
    }
    // The start-tag content through the element's WriteHeadNodes.
    template <class TWalk>
    static void WriteHeadNodes(TWalk& walk, const TkxElement& element) {
        element.WriteHeadNodes(walk.Stream(), element.HeadCount());
    }
};

}  // namespace quiddoc
