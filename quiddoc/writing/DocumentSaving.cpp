// Text saving of TQuiddoc: the byte-order mark, the top-level nodes through
// the converting XML writer, and the string forms of a save.
#include "kxStreams/StringStream.h"
#include "platform/AtomicFile.h"
#include "platform/Format.h"
#include "quiddoc/Document.h"
#include "quiddoc/MarkupNodes.h"
#include "quiddoc/text/EncodingTables.h"
#include "quiddoc/text/Encodings.h"
#include "quiddoc/writing/MarkupWalk.h"
#include "quiddoc/writing/XmlWriter.h"

namespace quiddoc {

namespace {

// Bytes gathered by the writer before each hand-over to the target stream.
constexpr int32_t kSaveChunkSize = 256;

// True, after telling the document's handler, when the document's
// StreamEncoding cannot be written.
bool RefusesSaveEncoding(TQuiddoc& document) {
    if (CanWriteEncoding(document.StreamEncoding())) return false;
    document.EmitMessage(&document, mlFailure,
                         FormatText("unsupported encoding (%s)", EncodingName(document.StreamEncoding())));
    return true;
}

}  // namespace

void TQuiddoc::SaveToFile(const std::string& fileName) {
    // Refused before the file is touched, so an existing file keeps its content.
    if (RefusesSaveEncoding(*this)) return;
    TAtomicFile file(fileName);
    SaveToStream(file);
    file.Commit();
}

void TQuiddoc::SaveToStream(TStream& stream) {
    if (RefusesSaveEncoding(*this)) return;
    TkxEncodingSignature signature;
    SignatureForSaving(streamEncoding_, signature);
    streamSignature_ = signature;
    TkxXmlWriter writer(this, kSaveChunkSize, stream);
    if (signature.HasBom) {
        writer.SetTargetEncoding(teUtf8);
        writer.WriteBuffer(signature.Bytes, signature.Length);
    }
    writer.SetTargetEncoding(streamEncoding_);
    writer.SetTargetCodePage(streamCodePage_);
    WriteTopLevelNodes(writer);
    writer.Flush();  // here rather than in the destructor, so a failing target is reported
}

std::string TQuiddoc::SaveToText() {
    TkxStringStream text;
    SaveToStream(text);
    return text.ContentText();
}

std::string TQuiddoc::SaveToUtf8Text() {
    TkxStringStream text;
    WriteTopLevelNodes(text);
    return text.ContentText();
}

std::u16string TQuiddoc::SaveToWideText() { return Utf8TextToWide(SaveToUtf8Text()); }

void TQuiddoc::WriteTopLevelNodes(TStream& stream) {
    FireProgress(0);
    WithMarkupWalk(stream, this, [this](auto& walk) {
        bool first = true;
        for (const TXmlNode* node : nodes_) {
            if (first && node->GetKind() == TkxNodeKind::Declaration)
                EmitMessage(this, mlInfo, FormatText("writing declaration with encoding \"%s\" and codepage %d",
                                                   DeclaredEncoding(node).c_str(), streamCodePage_));
            first = false;
            walk.Node(*node);
        }
    });
    FireProgress(stream.Size());
}

}  // namespace quiddoc
