// The child loop of containers: text runs, child markup and the end tag, with
// the recovery of end tags that close an ancestor.
//
// Nested elements do not recurse: the loop keeps the elements whose content
// is being read on an explicit stack, so a file's nesting depth costs heap,
// not machine stack. The order of reading, messages and events is that of an
// element parse that calls the child loop, which calls each child's parse.
#include <memory>
#include <string>
#include <vector>

#include "kxStringTable/kxStringTable.h"
#include "platform/Format.h"
#include "quiddoc/ClosedNameList.h"
#include "quiddoc/Document.h"
#include "quiddoc/DocumentInternals.h"
#include "quiddoc/Element.h"
#include "quiddoc/MarkupNodes.h"
#include "quiddoc/reading/ReadingEvents.h"
#include "quiddoc/reading/XmlParser.h"
#include "quiddoc/text/BlankSpans.h"

namespace quiddoc {

namespace {

const char* NameOrNil(const std::string& name, const TXmlNode* node) { return node ? name.c_str() : "nil"; }

// Byte-exact comparison of a container's name with an end-tag name; element
// names are compared in the string table without a copy.
bool NameEquals(const TkxContainerNode& node, const TkxElement* element, std::string_view name) {
    TQuiddoc* document = node.OwningQuiddoc();
    if (element && document) return document->SymbolTable()->TextView(element->NameId()) == name;
    return node.GetName() == name;
}

class TkxChildLoop {
public:
    TkxChildLoop(TkxXmlParser& reader, TkxContainerNode& container, uint32_t allowedKinds)
        : reader_(reader), document_(container.OwningQuiddoc()) {
        open_.push_back({&container, dynamic_cast<TkxElement*>(&container), allowedKinds});
    }

    // Reads the content of the container; answers the node that the closing
    // markup belonged to, or nullptr.
    TXmlNode* Run();

private:
    struct TOpenNode {
        TkxContainerNode* Node;
        TkxElement* Element;  // Node as an element; nullptr for other containers
        uint32_t AllowedKinds;
    };
    // Whether the innermost open node's loop goes on or has its result.
    enum TLoopState { lsReading, lsDone };

    // One pass of the child loop of the innermost open node: a text run and
    // the markup after it. A child element whose start tag leaves it open
    // becomes the innermost open node.
    TLoopState ReadNext(TXmlNode*& result);
    // The child's parse answered closedBy: a level mismatch ends the loop of
    // parent with that result; otherwise the child is complete and the loop
    // goes on unless loading stops or the source ended.
    TLoopState ChildParsed(TkxContainerNode& parent, TXmlNode* child, TXmlNode* closedBy, TXmlNode*& result);
    TXmlNode* ReadEndTag(const TOpenNode& open);
    // Markup of a kind that node cannot hold (or that has no class) ends
    // node's loop.
    TLoopState IllegalTag(TkxContainerNode& node, TkxNodeKind kind, TXmlNode*& result);
    bool StopRequested() const { return (document_ && document_->StopLoading()) || reader_.AtEnd(); }

    TkxXmlParser& reader_;
    // The owner of the container and so of every node the loop makes: the
    // events go to it straight.
    TQuiddoc* document_;
    std::vector<TOpenNode> open_;
};

TXmlNode* TkxChildLoop::Run() {
    TXmlNode* result = nullptr;
    for (;;) {
        if (ReadNext(result) == lsReading) continue;
        // The innermost open node's loop has ended: its parse returns result
        // to the loop of the node it was read in.
        for (;;) {
            TkxContainerNode* finished = open_.back().Node;
            open_.pop_back();
            if (open_.empty()) return result;
            FireProgress(document_, reader_.SourcePos());
            if (ChildParsed(*open_.back().Node, finished, result, result) == lsReading) break;
        }
    }
}

TkxChildLoop::TLoopState TkxChildLoop::ReadNext(TXmlNode*& result) {
    const TOpenNode current = open_.back();
    TkxContainerNode& node = *current.Node;
    node.ParseTextRun(reader_);
    if (reader_.AtEnd()) {
        node.EmitMessage(&node, mlFailure,
                         FormatText("stream terminated prematurely at pos %lld", AsNumber(reader_.SourcePos())));
        result = nullptr;
        return lsDone;
    }
    reader_.StepBack();
    const char delimiter = reader_.TakeChar();
    if (delimiter == '<') {
        const TkxNodeKind kind = reader_.ClassifyMarkup();
        if (!KindInSet(kind, current.AllowedKinds)) return IllegalTag(node, kind, result);
        if (kind == TkxNodeKind::EndTag) {
            result = ReadEndTag(current);
            return lsDone;
        }
        if (kind == TkxNodeKind::Element) {
            // Elements are always of the stock class, made without the table.
            std::unique_ptr<TkxElement> created = TkxElement::Create(document_);
            TkxElement* element = created.get();
            node.AppendReadSubNode(std::move(created));
            if (element->ParseStartTag(reader_)) {
                open_.push_back({element, element, ElementChildKinds});
                return lsReading;
            }
            return ChildParsed(node, element, element, result);
        }
        const TkxNodeClass* nodeClass = NodeClassOfKind(kind);
        if (!nodeClass) return IllegalTag(node, kind, result);
        std::unique_ptr<TXmlNode> created = nodeClass->Create(document_);
        TXmlNode* child = created.get();
        node.AppendReadSubNode(std::move(created));
        FireNodeCreated(document_, child);
        return ChildParsed(node, child, child->Parse(reader_), result);
    }
    if (delimiter == ']' && node.GetKind() == TkxNodeKind::DocType) {  // end of an internal subset
        result = nullptr;
        return lsDone;
    }
    if (StopRequested()) {
        result = nullptr;
        return lsDone;
    }
    return lsReading;
}

TkxChildLoop::TLoopState TkxChildLoop::IllegalTag(TkxContainerNode& node, TkxNodeKind kind, TXmlNode*& result) {
    node.EmitMessage(&node, mlWarning,
                     FormatText("illegal tag (\"%s\") at pos %lld", KindName(kind), AsNumber(reader_.SourcePos())));
    result = nullptr;
    return lsDone;
}

TkxChildLoop::TLoopState TkxChildLoop::ChildParsed(TkxContainerNode& parent, TXmlNode* child, TXmlNode* closedBy,
                                                   TXmlNode*& result) {
    if (closedBy != child) {
        const std::string closedByName = closedBy ? closedBy->GetName() : std::string();
        parent.EmitMessage(&parent, mlWarning,
                           FormatText("level mismatch between subnode \"%s\" and endnode \"%s\" at line %lld (pos %lld)",
                                      child->GetName().c_str(), NameOrNil(closedByName, closedBy),
                                      AsNumber(reader_.SourceLine()), AsNumber(reader_.SourcePos())));
        result = closedBy;
        return lsDone;
    }
    if (child->GetKind() == TkxNodeKind::CData && parent.ValueIndex() < 0)
        parent.SetValueIndex(parent.IndexOfSubNode(child));
    // The stream reader frees the child (and may pack the string table) in
    // this event: nothing after it may touch the child or hold a table id.
    FireNodeComplete(document_, child);
    // A source that ended right after the child is left to ReadNext, which
    // reports the parent as cut short.
    if (document_ && document_->StopLoading()) {
        result = nullptr;
        return lsDone;
    }
    return lsReading;
}

TXmlNode* TkxChildLoop::ReadEndTag(const TOpenNode& open) {
    TkxContainerNode& node = *open.Node;
    TXmlNode* closed = &node;
    const std::string_view endTagName = TrimBlankSpan(reader_.TakeUntilCharView('>'));
    node.SetNodeClosingStyle(csEndTag);
    if (!NameEquals(node, open.Element, endTagName)) {
        const std::string endName(endTagName);
        node.EmitMessage(&node, mlWarning,
                         FormatText("begin and end tag mismatch: \"%s\" and \"%s\" at line %lld (pos %lld)",
                                    node.GetName().c_str(), endName.c_str(), AsNumber(reader_.SourceLine()),
                                    AsNumber(reader_.SourcePos())));
        if (document_ && document_->MendEndTags()) closed = node.RecoverEndTag(endName);
    }
    if (open.Element)
        open.Element->NoteClosedSize(reader_);
    else
        node.SubNodes().ShrinkToFit();
    return closed;
}

void AddClosedName(TQuiddoc* document, const std::string& name) {
    if (!document) return;
    if (TkxClosedNameList* names = internal::TkxDocumentInternals::ClosedNameList(*document)) names->Add(name);
}

}  // namespace

TXmlNode* TkxContainerNode::ParseSubNodes(TkxXmlParser& reader, uint32_t allowedKinds) {
    return TkxChildLoop(reader, *this, allowedKinds).Run();
}

// Containers other than elements and the DOCTYPE have no text between their
// markup.
void TkxContainerNode::ParseTextRun(TkxXmlParser&) {}

TXmlNode* TkxContainerNode::RecoverEndTag(std::string_view endTagName) {
    const std::string ownName = GetName();
    for (int step = 0;; ++step) {
        TXmlNode* parent = ParentNode();
        const std::string parentName = parent ? parent->GetName() : std::string();
        if (parentName == endTagName) {
            EmitMessage(this, mlHint,
                        FormatText("parent%d = \"%s\", this endtag = \"%s\": maybe \"%s\" should be closed", step,
                                   parentName.c_str(), std::string(endTagName).c_str(), ownName.c_str()));
            AddClosedName(OwningQuiddoc(), ownName);
            return parent;
        }
        TXmlNode* grandparent = parent ? parent->ParentNode() : nullptr;
        if (!grandparent) return parent;  // no ancestor matches, and this node cannot move up
        EmitMessage(this, mlInfo,
                    FormatText("moving node \"%s\" from parent \"%s\" to grandparent \"%s\"", ownName.c_str(),
                               parentName.c_str(), grandparent->GetName().c_str()));
        AddClosedName(OwningQuiddoc(), parentName);
        std::unique_ptr<TXmlNode> moved = parent->DetachSubNode(this);
        if (!moved) return parent;
        // A move up cannot make a cycle, so it skips AddSubNode's walk.
        if (IsContainerNode(grandparent))
            static_cast<TkxContainerNode*>(grandparent)->AppendMovedSubNode(std::move(moved));
        else
            grandparent->AddSubNode(std::move(moved));
        if (parentName.empty()) return grandparent;  // an unnamed ancestor ends the search
    }
}

}  // namespace quiddoc
