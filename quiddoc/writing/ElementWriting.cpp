// Writing of elements and of the start-tag content of containers.
#include <type_traits>
#include <vector>

#include "platform/Stream.h"
#include "quiddoc/Document.h"
#include "quiddoc/Element.h"
#include "quiddoc/TextNodes.h"
#include "quiddoc/writing/MarkupSink.h"
#include "quiddoc/writing/StockNodeWriting.h"
#include "quiddoc/writing/SubNodePrefetch.h"

namespace quiddoc {

namespace {

// Writes an element and, from an explicit stack, the plain elements nested in
// it, so the depth of the tree does not deepen the call stack. Other nodes
// write themselves; stock text and attributes are written into the sink.
// Elements of exactly TkxElement answer their indentation, line breaks and
// sub-nodes without virtual calls: outside wmIndented those are empty, and
// whether there are sub-containers is only asked when something depends on it.
template <class TSink>
class TElementTreeWriter {
public:
    TElementTreeWriter(TSink& sink, const TkxElement& root) : sink_(sink), prefetcher_(TableOf(root)) {}

    void Write(const TkxElement& root) {
        Open(root, HasNodeTrait(&root, ntExactElement));
        while (!stack_.empty()) {
            const size_t top = stack_.size() - 1;
            TFrame frame = stack_[top];
            const TkxElement& element = *frame.element;
            if (frame.index >= SubCount(frame)) {
                WriteEndTag(frame);
                stack_.pop_back();
                continue;
            }
            const int index = stack_[top].index++;
            if (frame.exact) prefetcher_.Advance(element.SubNodes(), stack_[top].prefetch, index);
            const TXmlNode* child = SubAt(frame, index);
            const uint32_t traits = NodeTraits(child);
            const bool isText = (traits & ntCharData) != 0;
            const bool stockChild = (traits & (ntStockText | ntExactElement)) != 0;
            const bool asked = frame.asksLayout || !stockChild;
            if (index == element.HeadCount() && !isText && frame.asksLayout)
                sink_.Put(std::string_view(element.ReadableLineBreak()));
            if (index > element.HeadCount() && isText && asked && HasSubContainers(top))
                sink_.Put(std::string_view(child->IndentPrefix()));
            if (traits & ntStockText)
                WriteStockTextNode(sink_, *child, traits);
            else if (isText)
                child->WriteTo(sink_.Stream());
            if (traits & ntExactElement)
                OpenChild(static_cast<const TkxElement&>(*child), top, index);  // may move the stack
            else if (traits & ntElement)
                child->WriteTo(sink_.Stream());
            if (isText && frame.asksLayout && HasSubContainers(top))
                sink_.Put(std::string_view(element.ReadableLineBreak()));
        }
    }

private:
    struct TFrame {
        const TkxElement* element;
        int index;
        bool exact;       // exactly TkxElement
        bool asksLayout;  // indentation and line breaks may be non-empty
        int8_t hasSubContainers;  // -1 until asked
        TkxPrefetchProgress prefetch;  // of exact elements
    };

    static int SubCount(const TFrame& frame) {
        return frame.exact ? frame.element->SubNodes().Count() : frame.element->SubNodeCount();
    }
    static const TXmlNode* SubAt(const TFrame& frame, int index) {
        return frame.exact ? frame.element->SubNodes().begin()[index] : frame.element->SubNodeAt(index);
    }
    bool HasSubContainers(size_t at) {
        TFrame& frame = stack_[at];
        if (frame.hasSubContainers < 0)
            frame.hasSubContainers = frame.exact ? frame.element->TkxContainerNode::HasSubContainers()
                                                 : frame.element->HasSubContainers();
        return frame.hasSubContainers != 0;
    }
    static bool Indented(const TkxElement& element) {
        const TQuiddoc* document = element.OwningQuiddoc();
        return document && document->WhitespaceMode() == wmIndented;
    }

    // open, the name as GetName gives it, close.
    void WriteTag(std::string_view open, const TFrame& frame, std::string_view close) {
        if (frame.exact) {
            sink_.PutAll(open, sink_.Text(*frame.element, frame.element->NameId()), close);
        } else {
            const std::string name = frame.element->GetName();
            sink_.PutAll(open, std::string_view(name), close);
        }
    }

    // The start tag; the element goes on the stack unless it closed there.
    void Open(const TkxElement& element, bool exact, const TkxPrefetchProgress& prefetch = {}) {
        TFrame frame{&element, element.HeadCount(), exact, !exact || Indented(element), -1, prefetch};
        if (frame.asksLayout) {
            // Asked before the start tag, as the element's own writer always did.
            frame.hasSubContainers = exact ? element.TkxContainerNode::HasSubContainers() : element.HasSubContainers();
            sink_.Put(std::string_view(element.IndentPrefix()));
        }
        if (exact) prefetcher_.Advance(element.SubNodes(), frame.prefetch, 0);
        WriteTag("<", frame, {});
        if (exact)
            WriteStockHeadNodesTo(sink_, element, element.HeadCount());
        else
            element.WriteHeadNodes(sink_.Stream(), element.HeadCount());
        const TkxClosingStyle closing =
            exact ? element.TkxContainerNode::EffectiveClosingStyle() : element.EffectiveClosingStyle();
        if (SubCount(frame) == element.HeadCount() && closing == csSelfClose) {
            const TQuiddoc* document = element.OwningQuiddoc();
            sink_.Put(document ? std::string_view(document->EmptyElementClose()) : std::string_view("/>"));
            if (frame.asksLayout) sink_.Put(std::string_view(element.ReadableLineBreak()));
            sink_.ReportProgress(element);
            return;
        }
        sink_.Put(std::string_view(">"));
        stack_.push_back(frame);
    }

    void OpenChild(const TkxElement& child, size_t parentAt, int index) {
        const TFrame& parent = stack_[parentAt];
        const TkxPrefetchProgress prefetch =
            parent.exact ? TkxSubNodePrefetcher::ChildProgress(parent.prefetch, index, child.SubNodes())
                         : TkxPrefetchProgress{};
        Open(child, true, prefetch);
    }

    static const TkxSymbolTable* TableOf(const TkxElement& root) {
        const TQuiddoc* document = root.OwningQuiddoc();
        return document ? document->SymbolTable() : nullptr;
    }

    void WriteEndTag(const TFrame& frame) {
        const TkxElement& element = *frame.element;
        if (frame.asksLayout && frame.hasSubContainers > 0) sink_.Put(std::string_view(element.IndentPrefix()));
        WriteTag("</", frame, ">");
        if (frame.asksLayout) sink_.Put(std::string_view(element.ReadableLineBreak()));
        sink_.ReportProgress(element);
    }

    TSink& sink_;
    TkxSubNodePrefetcher prefetcher_;
    std::vector<TFrame> stack_;
};

}  // namespace

void TkxElement::WriteTo(TStream& stream) const {
    WithMarkupSink(stream, *this, [this](auto& sink) {
        TElementTreeWriter<std::remove_reference_t<decltype(sink)>>(sink, *this).Write(*this);
    });
}

void TkxContainerNode::WriteHeadNodes(TStream& stream, int count) const {
    WithMarkupSink(stream, *this, [this, count](auto& sink) { WriteHeadNodesTo(sink, *this, count); });
}

}  // namespace quiddoc
