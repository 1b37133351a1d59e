/*
 * Turns the document's own load into handler calls. ReadStream lends the document's node events
 * and progress to this reader for one load, and the loader then drives NodeCreated and
 * NodeComplete as it parses. open_ holds the chain of open elements. StartElement is held back
 * until a child or the element's completion appears, and EndElement fires either on completion or,
 * marked cut short, when a top-level node or the end of the read closes them. Each handed-over
 * node is deleted from its parent unless it carries the parent's value, and the string table is
 * repacked once progress and released text pass the budget. A binary load is walked depth-first
 * afterwards by DeliverLoadedTree.
 */
#include "quiddoc/streaming/StreamReader.h"

#include <algorithm>
#include <utility>

#include "kxStreams/StringStream.h"
#include "kxStringTable/kxStringTable.h"
#include "platform/FileStream.h"
#include "quiddoc/ContainerNode.h"
#include "quiddoc/MarkupNodes.h"
#include "quiddoc/NodeTraits.h"
#include "quiddoc/TextNodes.h"
#include "quiddoc/streaming/TableRepacking.h"

namespace quiddoc {

namespace {

// Exactly TkxElement; ntExactElement would report no element at all with
// the reference paths forced.
bool IsExactElement(const TXmlNode* node) { return HasNodeTrait(node, ntExactElementAlways); }

// Lends the document's node events and progress to the reader for one read,
// with MendEndTags off; everything is given back however the read ends.
class TDocumentTakeOver {
public:
    // The node events are moved out, but progress is copied, because the progress lambda in
    // ReadStream forwards each position to the caller's own handler through UserProgress.
    explicit TDocumentTakeOver(TQuiddoc& document)
        : document_(document),
          created_(std::move(document.OnNodeCreated)),
          complete_(std::move(document.OnNodeComplete)),
          progress_(document.OnStreamProgress),
          mendEndTags_(document.MendEndTags()) {
        document.SetMendEndTags(false);
    }
    ~TDocumentTakeOver() {
        document_.OnNodeCreated = std::move(created_);
        document_.OnNodeComplete = std::move(complete_);
        document_.OnStreamProgress = std::move(progress_);
        document_.SetMendEndTags(mendEndTags_);
    }
    TDocumentTakeOver(const TDocumentTakeOver&) = delete;
    TDocumentTakeOver& operator=(const TDocumentTakeOver&) = delete;

    // Read by the progress lambda on every report; empty when the caller set no progress handler.
    const TkxProgressEvent& UserProgress() const { return progress_; }

private:
    TQuiddoc& document_;
    TkxNodeEvent created_;
    TkxNodeEvent complete_;
    TkxProgressEvent progress_;
    bool mendEndTags_;
};

}  // namespace

TkxStreamReader::TkxStreamReader(TQuiddoc& document, TkxStreamHandler& handler)
    : document_(document), handler_(handler) {}

void TkxStreamReader::ReadFile(const std::string& fileName) {
    TFileStream file(fileName, fmOpenRead);
    ReadStream(file);
}

void TkxStreamReader::ReadText(const std::string& text) {
    TkxStringStream stream(text);
    ReadStream(stream);
}

// Counters are reset so one reader can serve several reads. takeOver is declared before the
// lambdas are installed, so it outlives the load that calls them, and the lambda's reference to it
// stays valid.
void TkxStreamReader::ReadStream(TStream& stream) {
    open_.clear();
    started_ = 0;
    tablePackings_ = 0;
    sourcePos_ = packedAtPos_ = textSincePacking_ = 0;
    TDocumentTakeOver takeOver(document_);
    document_.OnNodeCreated = [this](TQuiddoc*, TXmlNode* node) { NodeCreated(node); };
    document_.OnNodeComplete = [this](TQuiddoc*, TXmlNode* node) { NodeComplete(node); };
    document_.OnStreamProgress = [this, &takeOver](TQuiddoc* document, int64_t position) {
        sourcePos_ = position;
        if (takeOver.UserProgress()) takeOver.UserProgress()(document, position);
    };
    try {
        document_.LoadFromStream(stream);
    } catch (...) {
        // The failure may be the handler's own: it is not called again.
        open_.clear();
        // open_ is cleared without EndElement calls. ReleaseTopLevel(nullptr) then frees every
        // top-level node before the exception goes on.
        started_ = 0;
        ReleaseTopLevel(nullptr);
        throw;
    }
    // After a binary load the whole tree is present and is handed over here. Otherwise the
    // elements still open when the source ended get EndElement with complete false, and the
    // remaining top-level nodes are freed.
    if (document_.LoadedBinaryForm()) {
        DeliverLoadedTree();
    } else {
        EndOpenElementsFrom(0);
        ReleaseTopLevel(nullptr);
    }
}

// A new top-level node closes every open element as cut short and frees the earlier top-level
// nodes, keeping itself. A node inside the innermost open element first fires the pending
// StartElements and hands over earlier whitespace siblings, so document order holds.
void TkxStreamReader::NodeCreated(TXmlNode* node) {
    if (node->GetKind() == TkxNodeKind::Attribute) return;  // part of its start tag
    TXmlNode* parent = node->ParentNode();
    if (!parent) {
        EndOpenElementsFrom(0);
        ReleaseTopLevel(node);
        PackTableWhenDue();
    } else if (IsOpenParent(parent)) {
        StartOpenElements();
        FlushWhiteSpace(*parent, node);
    } else {
        return;  // inside a DOCTYPE or a declaration, handed over with it
    }
    // For "<a><b>", a is pushed with started_ 0. Creating b fires StartElement(a, 0), started_
    // becomes 1, and then b is pushed.
    if (IsExactElement(node)) open_.push_back(static_cast<TkxElement*>(node));
}

// An element's completion is searched innermost first. A completed element not in open_ is
// ignored. Other nodes are handled only at top level or inside the innermost open element.
void TkxStreamReader::NodeComplete(TXmlNode* node) {
    const TkxNodeKind kind = node->GetKind();
    if (kind == TkxNodeKind::Attribute) return;
    TXmlNode* parent = node->ParentNode();
    if (IsExactElement(node)) {
        for (size_t i = open_.size(); i-- > 0;) {
            if (open_[i] == node) {
                ElementComplete(i, parent);
                return;
            }
        }
        return;
    }
    if (!parent) {
        EndOpenElementsFrom(0);
    } else if (!IsOpenParent(parent)) {
        return;
    }
    StartOpenElements();
    if (parent) FlushWhiteSpace(*parent, node);
    // The top-level loop removes such a comment right after this event.
    const bool dropped = !parent && kind == TkxNodeKind::Comment && document_.DropCommentsOnParse();
    // The depth is the count of open elements around the node.
    if (!dropped) Deliver(*node, static_cast<int>(open_.size()));
    // A top-level node is freed by ReleaseTopLevel at the next top-level creation or at the end of
    // the read.
    if (!parent) return;  // the top-level loop still reads the node; released later
    Release(*parent, *node);
    // A text run holds ids it interned before its events fire.
    if (kind != TkxNodeKind::CharData) PackTableWhenDue();
}

// Elements opened inside this one and still open are ended first as cut short. If the element had
// no content events, its StartElement fires here, just before its EndElement, at depth index.
void TkxStreamReader::ElementComplete(size_t index, TXmlNode* parent) {
    EndOpenElementsFrom(index + 1);
    StartOpenElements();
    TkxElement& element = *open_[index];
    FlushWhiteSpace(element, nullptr);
    handler_.EndElement(element, static_cast<int>(index), true);
    PopOpenElement();
    if (!parent) return;
    Release(*parent, element);
    PackTableWhenDue();
}

void TkxStreamReader::StartOpenElements() {
    // Elements start in order, so the started ones are a prefix.
    while (started_ < open_.size()) {
        const size_t index = started_++;
        handler_.StartElement(*open_[index], static_cast<int>(index));
    }
}

// The min keeps started_ within open_. With open_ {a,b} and started_ 2, popping gives 1, so a
// later sibling c pushed at index 1 still gets its own StartElement.
void TkxStreamReader::PopOpenElement() {
    open_.pop_back();
    started_ = std::min(started_, open_.size());
}

// StartOpenElements runs first so every element gets StartElement before its EndElement. Elements
// are popped innermost first.
void TkxStreamReader::EndOpenElementsFrom(size_t index) {
    if (open_.size() <= index) return;
    StartOpenElements();
    while (open_.size() > index) {
        TkxElement& element = *open_.back();
        FlushWhiteSpace(element, nullptr);
        handler_.EndElement(element, static_cast<int>(open_.size() - 1), false);
        PopOpenElement();
    }
}

// Nothing happens unless the document keeps whitespace. After a deletion i is not advanced,
// because the next sub-node shifts into slot i.
void TkxStreamReader::FlushWhiteSpace(TXmlNode& container, const TXmlNode* except) {
    if (!document_.KeepsWhitespace()) return;
    for (int i = container.HeadNodeCount(); i < container.SubNodeCount();) {
        TXmlNode* sub = container.SubNodeAt(i);
        if (sub == except || sub->GetKind() != TkxNodeKind::WhiteSpace) {
            ++i;
            continue;
        }
        Deliver(*sub, static_cast<int>(open_.size()));
        container.DeleteSubNode(i);
    }
}

// A negative index means the node is no longer a sub-node. The value node stays because the
// handler reads it through GetValue at EndElement.
void TkxStreamReader::Release(TXmlNode& parent, TXmlNode& node) {
    const int index = parent.IndexOfSubNode(&node);
    if (index < 0) return;
    if (IsContainerNode(&parent) && index == static_cast<TkxContainerNode&>(parent).ValueIndex()) return;
    CountReleasedText(node);
    parent.DeleteSubNode(index);
}

// The list is walked backwards so that deletions do not shift entries not yet visited.
void TkxStreamReader::ReleaseTopLevel(const TXmlNode* keep) {
    TkxNodeList& top = document_.TopLevelNodes();
    for (int i = top.Count() - 1; i >= 0; --i) {
        if (top.NodeAt(i) == keep) continue;
        CountReleasedText(*top.NodeAt(i));
        top.Delete(i);
    }
}

void TkxStreamReader::CountReleasedText(const TXmlNode& node) {
    if (IsCharDataNode(&node))
        textSincePacking_ += static_cast<int64_t>(static_cast<const TkxCharData&>(node).StoredText().size());
}

// Both the kind and the dynamic type must match; a node whose class does not fit its kind goes to
// Markup.
void TkxStreamReader::Deliver(TXmlNode& node, int depth) {
    switch (node.GetKind()) {
        case TkxNodeKind::CharData:
        case TkxNodeKind::WhiteSpace:
        case TkxNodeKind::QuotedText:
            if (auto* text = dynamic_cast<TkxCharData*>(&node)) return handler_.Text(*text, depth);
            break;
        case TkxNodeKind::CData:
            if (auto* section = dynamic_cast<TkxCData*>(&node)) return handler_.CData(*section, depth);
            break;
        case TkxNodeKind::Comment:
            if (auto* comment = dynamic_cast<TkxComment*>(&node)) return handler_.Comment(*comment, depth);
            break;
        case TkxNodeKind::Instruction:
            if (auto* instruction = dynamic_cast<TkxInstruction*>(&node))
                return handler_.Instruction(*instruction, depth);
            break;
        default: break;
    }
    handler_.Markup(node, depth);
}

// With the 4 MiB default, 3 MiB of source since the last packing plus 1.5 MiB of released text
// gives 4.5 MiB, so the table is repacked. Going past the entry limit repacks it whatever the
// bytes.
void TkxStreamReader::PackTableWhenDue() {
    const TkxSymbolTable* table = document_.SymbolTable();
    if (!table) return;
    if (sourcePos_ - packedAtPos_ + textSincePacking_ <= tableBudget_ && table->EntryCount() <= tableEntryLimit_)
        return;
    RepackSymbolTable(document_);
    ++tablePackings_;
    packedAtPos_ = sourcePos_;
    textSincePacking_ = 0;
}

void TkxStreamReader::DeliverLoadedTree() {
    // The binary form is read as stored: strip it as a text source would be.
    const TkxWhitespaceMode mode = document_.WhitespaceMode();
    if (mode != wmAsRead) {
        document_.SetWhitespaceMode(wmAsRead);
        document_.SetWhitespaceMode(mode);
    }
    // The flag is cleared so that only a handler's SetStopLoading(true) during this walk ends it.
    document_.SetStopLoading(false);
    struct TFrame {
        TkxElement* Element;
        int NextSub;
    };
    std::vector<TFrame> frames;
    const TkxNodeList& top = document_.TopLevelNodes();
    for (int t = 0; t < top.Count() && !document_.StopLoading(); ++t) {
        TXmlNode* node = top.NodeAt(t);
        // Top-level nodes other than elements are handed over at depth 0.
        if (node->GetKind() != TkxNodeKind::Element || !IsElementNode(node)) {
            Deliver(*node, 0);
            continue;
        }
        auto* root = static_cast<TkxElement*>(node);
        handler_.StartElement(*root, 0);
        frames.push_back({root, root->HeadNodeCount()});
        // An explicit stack of frames replaces recursion, so deep nesting does not grow the call
        // stack. frames.size() is the depth of the frame's children, and the element itself is at
        // size minus 1. Once StopLoading is set, each remaining frame is closed with complete
        // false.
        while (!frames.empty()) {
            TFrame& frame = frames.back();
            const int depth = static_cast<int>(frames.size());
            if (frame.NextSub >= frame.Element->SubNodeCount() || document_.StopLoading()) {
                handler_.EndElement(*frame.Element, depth - 1, !document_.StopLoading());
                frames.pop_back();
                continue;
            }
            TXmlNode* sub = frame.Element->SubNodeAt(frame.NextSub++);
            if (IsElementNode(sub)) {
                auto* element = static_cast<TkxElement*>(sub);
                handler_.StartElement(*element, depth);
                frames.push_back({element, element->HeadNodeCount()});
            } else {
                Deliver(*sub, depth);
            }
        }
    }
    // Frees every top-level node, so the document holds none after the walk.
    ReleaseTopLevel(nullptr);
}

}  // namespace quiddoc
