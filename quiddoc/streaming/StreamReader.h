// Reading a document of any size as a stream of events: the document's own
// loader reads the source (every encoding, message and tolerance rule of
// loading, the binary form too) and each node is handed to a
// TkxStreamHandler as soon as it is complete, then freed. What the document
// holds at any moment is the chain of open elements with their attributes
// and value nodes, so memory follows the nesting depth and the largest single
// token, not the size of the source; the string table is packed again to
// the texts of those nodes whenever the source has moved on by TableBudget
// bytes.
//
// The document's options apply as to a load (WhitespaceMode, LineBreakStyle,
// DropCommentsOnParse, ResolveCharRefs, OnMessage, OnStreamProgress), with
// one exception: MendEndTags is not used, as mending moves content after the
// whole document has been read. A handler may end the reading early with the
// document's SetStopLoading(true). The binary form is loaded whole (its
// reader needs the whole stream in memory), stripped as a text source would
// be in the document's whitespace mode, and then handed over node by node.
// After reading, the document holds no nodes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "quiddoc/Document.h"
#include "quiddoc/streaming/StreamHandler.h"

namespace quiddoc {

class TStream;

class TkxStreamReader {
public:
    // The document's OnNodeCreated and OnNodeComplete are taken over while
    // a source is read and given back afterwards.
    TkxStreamReader(TQuiddoc& document, TkxStreamHandler& handler);
    TkxStreamReader(const TkxStreamReader&) = delete;
    TkxStreamReader& operator=(const TkxStreamReader&) = delete;

    // As LoadFromFile, LoadFromStream and LoadFromText of the document; a
    // failure of the source (a file that cannot be opened, a read error) is
    // raised after the open elements have been ended.
    void ReadFile(const std::string& fileName);
    void ReadStream(TStream& stream);
    void ReadText(const std::string& text);

    // Bytes of source text after which the string table is packed again
    // (default 4 MiB); texts of a larger single token are packed after it.
    int64_t TableBudget() const { return tableBudget_; }
    void SetTableBudget(int64_t bytes) { tableBudget_ = bytes; }
    // Entries after which the table is packed again whatever their size
    // (default 2^18): each costs the table more than its text.
    int32_t TableEntryLimit() const { return tableEntryLimit_; }
    void SetTableEntryLimit(int32_t entries) { tableEntryLimit_ = entries; }
    // How often the table was packed during the latest read.
    int64_t TablePackings() const { return tablePackings_; }

private:
    void NodeCreated(TXmlNode* node);
    void NodeComplete(TXmlNode* node);
    void ElementComplete(size_t index, TXmlNode* parent);
    // StartElement for every open element whose start has not been told.
    void StartOpenElements();
    void PopOpenElement();
    // EndElement (cut short) for the open elements from index on.
    void EndOpenElementsFrom(size_t index);
    // Hands over the whitespace nodes of container other than except
    // (wmAsRead keeps them; they fire no events of their own) and frees them.
    void FlushWhiteSpace(TXmlNode& container, const TXmlNode* except);
    // Frees a handed-over node unless it carries its parent's value.
    void Release(TXmlNode& parent, TXmlNode& node);
    // Texts of freed nodes count toward the table budget (elements count by
    // the source position they report).
    void CountReleasedText(const TXmlNode& node);
    // Frees the top-level nodes handed over already (all but keep).
    void ReleaseTopLevel(const TXmlNode* keep);
    void Deliver(TXmlNode& node, int depth);
    void PackTableWhenDue();
    void DeliverLoadedTree();
    bool IsOpenParent(const TXmlNode* parent) const {
        return !open_.empty() && open_.back() == parent;
    }

    TQuiddoc& document_;
    TkxStreamHandler& handler_;
    std::vector<TkxElement*> open_;  // the elements being read, outermost first
    size_t started_ = 0;             // open_[0, started_) have had StartElement
    int64_t tableBudget_ = int64_t{4} << 20;
    int32_t tableEntryLimit_ = int32_t{1} << 18;
    int64_t tablePackings_ = 0;
    int64_t sourcePos_ = 0;        // the latest position reported while reading
    int64_t packedAtPos_ = 0;      // sourcePos_ at the latest packing
    int64_t textSincePacking_ = 0; // bytes of released text since then
};

}  // namespace quiddoc
