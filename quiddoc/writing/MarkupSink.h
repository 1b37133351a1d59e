// Where the stock node writers put their markup. Both sinks take the same
// pieces in the same order:
// - TkxStreamSink writes each non-empty piece with its own WriteBuffer call
//   and asks the stream for its position at each progress report, so any
//   stream sees exactly the calls a node's WriteTo makes;
// - TkxDirectSink appends into a UTF-8 TkxXmlWriter without a virtual call
//   per piece; there the pieces' boundaries and the position queries leave
//   no trace, so the bytes handed to the target are the same.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "kxStringTable/kxStringTable.h"
#include "platform/Stream.h"
#include "quiddoc/Document.h"
#include "quiddoc/DocumentInternals.h"
#include "quiddoc/NodeTextView.h"
#include "quiddoc/XmlNode.h"
#include "quiddoc/writing/XmlWriter.h"

namespace quiddoc {

// Texts of the string table in place; keeps the table of the document met
// first, so most look-ups skip finding it again.
class TkxTableTexts {
public:
    explicit TkxTableTexts(TQuiddoc* document)
        : document_(document), table_(document_ ? document_->SymbolTable() : nullptr) {}

    // What TextViewOf(node, id) answers.
    std::string_view Of(const TXmlNode& node, int32_t id) const {
        if (node.OwningQuiddoc() == document_ && table_) return table_->TextView(id);
        return TextViewOf(node, id);
    }

private:
    TQuiddoc* document_;
    TkxSymbolTable* table_;
};

class TkxStreamSink {
public:
    TkxStreamSink(TStream& stream, TQuiddoc* document) : stream_(stream), texts_(document) {}

    void Put(std::string_view text) {
        if (!text.empty()) stream_.WriteBuffer(text.data(), static_cast<int64_t>(text.size()));
    }
    void Put(const char& byte) { stream_.WriteBuffer(&byte, 1); }
    template <class... TPieces>
    void PutAll(TPieces... pieces) {
        (Put(std::string_view(pieces)), ...);
    }
    void ReportProgress(const TXmlNode& node) { node.ReportProgress(stream_.Position()); }
    std::string_view Text(const TXmlNode& node, int32_t id) const { return texts_.Of(node, id); }
    // The stream for nodes that write themselves.
    TStream& Stream() { return stream_; }

private:
    TStream& stream_;
    TkxTableTexts texts_;
};

class TkxDirectSink {
public:
    // writer: what TkxXmlWriter::DirectUtf8Writer answered.
    TkxDirectSink(TkxXmlWriter& writer, TQuiddoc* document) : writer_(writer), texts_(document) {}

    void Put(std::string_view text) { writer_.AppendUtf8(text.data(), text.size()); }
    void Put(const char& byte) { writer_.AppendUtf8(&byte, 1); }
    // Pieces that fit in the writer's chunk are copied in one go.
    template <class... TPieces>
    void PutAll(TPieces... pieces) {
        const size_t total = (std::string_view(pieces).size() + ...);
        if (char* room = writer_.Utf8RoomFor(total)) {
            (CopyPiece(room, std::string_view(pieces)), ...);
            writer_.CommitUtf8(total);
            return;
        }
        (Put(std::string_view(pieces)), ...);
    }
    // The position is only worked out when someone listens.
    void ReportProgress(const TXmlNode& node) {
        TQuiddoc* document = node.OwningQuiddoc();
        if (document && document->OnStreamProgress) internal::TkxDocumentInternals::FireProgress(*document, writer_.Size());
    }
    std::string_view Text(const TXmlNode& node, int32_t id) const { return texts_.Of(node, id); }
    TStream& Stream() { return writer_; }

private:
    static void CopyPiece(char*& room, std::string_view piece) {
        if (piece.empty()) return;  // its data may be nullptr
        std::memcpy(room, piece.data(), piece.size());
        room += piece.size();
    }

    TkxXmlWriter& writer_;
    TkxTableTexts texts_;
};

// The one place that asks "direct UTF-8 writer or plain stream?": calls
// write(sink) with the sink that suits stream. Texts are looked up first in
// document's table.
template <class TWrite>
void WithMarkupSink(TStream& stream, TQuiddoc* document, TWrite&& write) {
    if (TkxXmlWriter* writer = TkxXmlWriter::DirectUtf8Writer(stream)) {
        TkxDirectSink sink(*writer, document);
        write(sink);
    } else {
        TkxStreamSink sink(stream, document);
        write(sink);
    }
}

}  // namespace quiddoc
