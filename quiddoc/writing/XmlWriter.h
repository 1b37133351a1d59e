// TkxXmlWriter: the chunking stream through which a document is saved as
// text. Node writers hand it UTF-8; it converts every write as a whole into
// the target encoding and gathers the result into fixed-size chunks for the
// target stream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "kxDebug/kxDebug.h"
#include "kxStreams/BufferWriter.h"
#include "platform/UniquePtr.h"
#include "quiddoc/text/TextEncoding.h"

namespace quiddoc {

class TQuiddoc;

// True for the encodings that text can be saved in: teAnsi, teUtf8,
// teUtf16BE and teUtf16LE.
bool CanWriteEncoding(TkxTextEncoding encoding) noexcept;

// The signature that a text save in `encoding` writes first: the byte-order
// mark for UTF-16, none (Length 0) for teAnsi and teUtf8. False, leaving
// `signature` as it was, for an encoding that cannot be written.
bool SignatureForSaving(TkxTextEncoding encoding, TkxEncodingSignature& signature) noexcept;

class TkxXmlWriter : public TkxBufferWriter {
public:
    // Messages go to document's EmitMessage (dropped when it is nullptr).
    // The target is not owned and must outlive the writer. The writer starts
    // in teAnsi with code page 0 (the default ANSI code page).
    TkxXmlWriter(TQuiddoc* document, int32_t chunkSize, TStream& target);
    // Hands the last partial chunk to the target, swallowing a failure of the
    // target: call Flush first to see it.
    ~TkxXmlWriter() override;

    const char* ClassName() const override { return "TkxXmlWriter"; }

    // Converts count UTF-8 bytes, which must hold whole sequences, and passes
    // the result on. Answers count once the bytes are taken; in an encoding
    // that cannot be written it emits "unsupported encoding (%s)" at
    // mlFailure, passes nothing on and answers 0.
    int64_t Write(const void* buffer, int64_t count) override;
    // Position and size count the UTF-8 bytes taken so far (what node writers
    // report as progress), not the converted bytes passed on.
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    int64_t Size() override { return utf8Written_; }
    void SetSize(int64_t newSize) override;
    // The converted bytes passed on so far (handed over or still gathered).
    int64_t BytesPassedOn() { return TkxBufferWriter::Size(); }

    // The writer behind stream when node writers may append UTF-8 to it
    // directly: exactly a TkxXmlWriter (no subclass) whose target is UTF-8.
    // nullptr otherwise.
    static TkxXmlWriter* DirectUtf8Writer(TStream& stream);
    // What Write does in a UTF-8 target, without the virtual call; only for
    // a writer that DirectUtf8Writer answered.
    void AppendUtf8(const char* bytes, size_t count) {
        utf8Written_ += static_cast<int64_t>(count);
        Append(bytes, static_cast<int64_t>(count));
    }
    // RoomFor and Commit of the base, for the same writers.
    char* Utf8RoomFor(size_t count) { return reinterpret_cast<char*>(RoomFor(static_cast<int64_t>(count))); }
    void CommitUtf8(size_t count) {
        utf8Written_ += static_cast<int64_t>(count);
        Commit(static_cast<int64_t>(count));
    }

    TQuiddoc* Document() const { return document_; }
    TkxTextEncoding TargetEncoding() const { return targetEncoding_; }
    void SetTargetEncoding(TkxTextEncoding encoding) { targetEncoding_ = encoding; }
    int32_t TargetCodePage() const { return targetCodePage_; }
    void SetTargetCodePage(int32_t codePage) { targetCodePage_ = codePage; }
    // Bytes held by the conversion buffer; it only grows, and never beyond
    // what one slice of input needs.
    size_t ConvertBufferSize() const { return convertBufferBytes_; }

private:
    // Write for every target but UTF-8.
    int64_t WriteConverted(const char* bytes, int64_t count);
    // Hands [bytes, bytes + count) to passOn in slices of whole characters.
    template <class TPassOn>
    void ForEachSlice(const char* bytes, int64_t count, TPassOn passOn);
    // Convert and pass on one slice of whole UTF-8 sequences. PassOnCodePage
    // answers true when a character had to be replaced by the default one.
    void PassOnUtf16(const char* bytes, size_t count);
    bool PassOnCodePage(const char* bytes, size_t count);
    // True when the target code page writes ASCII bytes as they are.
    bool TargetPageKeepsAscii();
    // Room for at least `bytes` converted bytes.
    void ReserveConvertBuffer(size_t bytes);
    char* ConvertBytes() { return reinterpret_cast<char*>(convertBuffer_.get()); }
    void Report(TkxMessageLevel level, const std::string& text);

    TQuiddoc* document_;
    // Held as UTF-16 units so that both unit and byte output are aligned.
    std::unique_ptr<char16_t[]> convertBuffer_;
    size_t convertBufferBytes_ = 0;
    TkxTextEncoding targetEncoding_ = teAnsi;
    int32_t targetCodePage_ = 0;
    int64_t utf8Written_ = 0;
    // The code page last asked about in TargetPageKeepsAscii, and its answer.
    int32_t asciiCheckedPage_ = -1;
    bool asciiKept_ = false;
};

}  // namespace quiddoc
