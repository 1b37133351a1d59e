// Loading a document from a file, a stream or a text: the choice between XML
// text and binary XML, and the top-level loop of XML text.
#include <memory>
#include <string>

#include "kxStreams/MappedMemStream.h"
#include "kxStreams/StringStream.h"
#include "kxStringTable/RecentTextIds.h"
#include "kxStringTable/kxStringTable.h"
#include "platform/FileStream.h"
#include "platform/Format.h"
#include "quiddoc/Document.h"
#include "quiddoc/DocumentInternals.h"
#include "quiddoc/MarkupNodes.h"
#include "quiddoc/TextNodes.h"
#include "quiddoc/reading/EndTagMending.h"
#include "quiddoc/reading/XmlParser.h"
#include "quiddoc/text/BlankSpans.h"
#include "quiddoc/text/EncodingTables.h"

namespace quiddoc {

namespace {

constexpr int32_t kSourceChunkSize = 256;
constexpr int32_t kDefaultDeclaredCodePage = 65001;

// Releases the document's closed-name list when the load ends, however it
// ends.
class TClosedNamesScope {
public:
    TClosedNamesScope(TQuiddoc& document, bool create) : document_(document) {
        if (create) internal::TkxDocumentInternals::CreateClosedNameList(document_);
    }
    ~TClosedNamesScope() { internal::TkxDocumentInternals::ReleaseClosedNameList(document_); }
    TClosedNamesScope(const TClosedNamesScope&) = delete;
    TClosedNamesScope& operator=(const TClosedNamesScope&) = delete;

private:
    TQuiddoc& document_;
};

}  // namespace

void TQuiddoc::LoadFromFile(const std::string& fileName) {
    TFileStream file(fileName, fmOpenRead);
    LoadFromStream(file);
}

void TQuiddoc::LoadFromText(const std::string& text) {
    TkxStringStream stream(text);
    LoadFromStream(stream);
}

void TQuiddoc::LoadFromStream(TStream& stream) {
    nodes_.Clear();
    symbols_->Clear();
    loadedBinaryForm_ = false;
    try {
        TkxXmlParser reader(stream, kSourceChunkSize, this);
        if (reader.HasBinarySignature()) {
            loadedBinaryForm_ = true;
            TkxMappedMemStream whole(stream);
            LoadFromBinaryStream(whole);
            if (whole.Truncated()) {
                nodes_.Clear();  // read from zero pages, not from the file
                symbols_->Clear();
                whole.CheckNotTruncated();
            }
        } else {
            ParseTopLevel(reader);
            streamEncoding_ = reader.SourceEncoding();
            streamCodePage_ = reader.SourceCodePage();
            streamSignature_ = reader.SourceSignature();
        }
    } catch (...) {
        FireProgress(stream.Size());
        throw;
    }
    FireProgress(stream.Size());
}

void TQuiddoc::ParseTopLevel(TkxXmlParser& reader) {
    stopLoading_ = false;
    // The table only grows while the source is read, so a remembered id
    // stays the table's answer for its text; the memory lives for one read.
    TkxRecentTextIds recentTextIds;
    struct TReadingScope {
        TkxRecentTextIds*& Memory;
        TReadingScope(TkxRecentTextIds*& memory, TkxRecentTextIds& recent) : Memory(memory) { Memory = &recent; }
        ~TReadingScope() { Memory = nullptr; }
    } reading(recentTextIds_, recentTextIds);
    TClosedNamesScope closedNames(*this, mendEndTags_);
    reader.DetectEncoding();
    streamSignature_ = reader.SourceSignature();

    do {
        // What the previous top-level node consumed is dropped here as at
        // every element start, so a long run of top-level comments or
        // instructions does not keep the source whole.
        reader.DiscardConsumed();
        const std::string_view text = reader.TakeUntilCharView('<');
        const std::string_view kept = whitespaceMode_ == wmAsRead ? text : TrimBlankSpan(text);
        if (!kept.empty()) {
            auto textNode = TkxCharData::Create(this);
            TkxCharData* added = textNode.get();
            textNode->SetValue(kept);
            nodes_.Add(std::move(textNode));
            FireNodeCreated(added);
            FireNodeComplete(added);
        }
        if (reader.AtEnd()) break;
        reader.StepBack();
        if (reader.TakeChar() != '<') continue;

        const TkxNodeKind kind = reader.ClassifyMarkup();
        if (kind == TkxNodeKind::Error) {
            Report(mlWarning, FormatText("illegal tag (\"%s\") at pos %lld", "<", AsNumber(reader.SourcePos())));
            return;
        }
        const TkxNodeClass* nodeClass = NodeClassOfKind(kind);
        if (!nodeClass) {
            Report(mlWarning,
                   FormatText("unsupported tag (\"%s\") at pos %lld", KindName(kind), AsNumber(reader.SourcePos())));
            return;
        }
        std::unique_ptr<TXmlNode> created = nodeClass->Create(this);
        TXmlNode* node = created.get();
        nodes_.Add(std::move(created));
        if (kind != TkxNodeKind::Element) FireNodeCreated(node);
        node->Parse(reader);
        FireNodeComplete(node);

        const TkxNodeKind parsedKind = node->GetKind();
        if (parsedKind == TkxNodeKind::Declaration) {
            const std::string encoding = DeclaredEncoding(node);
            // A byte-order mark or a UTF-16 signature outranks the declaration.
            if (!reader.SignatureIsAuthoritative()) {
                reader.SetSourceEncoding(EncodingByName(encoding));
                reader.SwitchCodePage(CodepageByName(encoding, kDefaultDeclaredCodePage));
            }
            Report(mlInfo, FormatText("declaration with encoding \"%s\" and codepage %d", encoding.c_str(),
                                      reader.SourceCodePage()));
        } else if (parsedKind == TkxNodeKind::Comment && dropCommentsOnParse_) {
            Report(mlInfo, "option DropCommentsOnParse is true, deleting comment");
            nodes_.Remove(node);
        }
    } while (!stopLoading_ && !reader.AtEnd());

    if (mendEndTags_ && ClosedNameList()) MendClosedElements(*this, *ClosedNameList());
}

}  // namespace quiddoc
