// Buffered source reader: pulls raw bytes from a stream chunk by chunk,
// recognises the source encoding from the first bytes, converts every chunk to
// UTF-8 with folded line ends and offers a cursor over the converted bytes.
//
// Reading operations advance through StepForward, which fetches the next chunk
// exactly when the converted bytes run out; at that point AtEnd is set for
// good. The scanning operations give the same results as that byte-by-byte
// walk but search each buffered run in one pass.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "kxDebug/kxDebug.h"
#include "kxStreams/ByteBuffer.h"
#include "platform/Stream.h"
#include "quiddoc/NodeKind.h"
#include "quiddoc/reading/ByteScans.h"
#include "quiddoc/reading/ListSizeHints.h"
#include "quiddoc/text/Encodings.h"
#include "quiddoc/text/TextEncoding.h"

namespace quiddoc {

class TkxXmlParser : public TDebugPersistent {
public:
    // Reads the first chunk at once (at least 5 bytes when the stream has
    // them, so that the signature can be examined whatever the chunk size).
    // The stream is not owned and is not closed. A chunk size below 1 is
    // taken as 1.
    TkxXmlParser(TStream& source, int32_t chunkSize, TQuiddoc* ownerDocument = nullptr);
    ~TkxXmlParser() override;
    TkxXmlParser(const TkxXmlParser&) = delete;
    TkxXmlParser& operator=(const TkxXmlParser&) = delete;

    const char* ClassName() const override { return "TkxXmlParser"; }

    // The document that receives the reader's messages; none drops them.
    void SetOwnerDocument(TQuiddoc* document) { ownerDocument_ = document; }

    // ---- Source handling ----

    // More than 4 bytes were read and the first four are "$BXM".
    bool HasBinarySignature() const;
    // Once, before any reading: matches the first bytes against the signature
    // table, drops a byte-order mark and converts the first chunk.
    void DetectEncoding();
    // The detected signature settles the encoding: a byte-order mark, a
    // UTF-16 signature or a UCS-4 signature. A declaration's encoding is then
    // not to be switched to.
    bool SignatureIsAuthoritative() const;
    // Converts the latest raw chunk again with the current SourceEncoding and
    // the given code page; its text replaces the old one. The cursor stays.
    void SwitchCodePage(int32_t codePage);

    // The sizes that elements read from this source were closed with.
    TkxListSizeHints& ListSizeHints() { return listSizeHints_; }

    // ---- Reading; a byte is taken when the cursor moves past it ----

    // Unread converted bytes; fetches while there are none. Sets AtEnd and
    // answers 0 or less when the source is exhausted.
    int64_t EnsureData() {
        const int64_t available = textEnd_ - cursor_;
        return available >= 1 ? available : FetchUntilData();
    }
    // Moves one byte on; refreshes the caller's count of unread bytes with
    // EnsureData when it drops to 0.
    void StepForward(int64_t& count) {
        ++cursor_;
        if (--count <= 0) count = EnsureData();
    }
    // Moves one byte back; raises EAssertionFailed at the buffer's start.
    void StepBack() {
        if (cursor_ <= 0) RaiseStepBackAtStart();
        --cursor_;
    }
    // The next byte, taken; 0 once AtEnd is set. Taking the last byte of the
    // source sets AtEnd.
    char TakeChar() {
        if (cursor_ >= textEnd_ || atEnd_) return TakeCharAtBoundary();
        const char taken = textBuffer_.Data()[cursor_++];
        if (cursor_ == textEnd_) FetchUntilData();  // taking the last byte ends the data, as in the scans
        return taken;
    }
    // Takes the text when the next bytes equal it, ASCII letters compared
    // without case. On a mismatch the cursor returns to where it was; when the
    // data ends first the result is false and the cursor stays at the end.
    bool MatchText(std::string_view text);
    // The bytes up to the first `delimiter`, which is taken as well; the rest
    // of the data when it does not occur.
    std::string TakeUntilChar(char delimiter);
    std::string TakeQuoted(char quote);
    // The bytes up to the terminator (first byte exact, the rest without
    // ASCII case); the cursor lands after the terminator. When the data ends
    // first: warning "stream terminated prematurely at pos %d", empty result.
    std::string TakeUntilText(std::string_view terminator);
    // Takes blanks (TAB, LF, CR, space) into `blanks` and returns the first
    // other byte, which is taken too; 0 when the data ends.
    char TakeBlanks(std::string& blanks);
    // The bytes up to a blank, "/", ">" or "[", which is not taken. When the
    // data ends first: warning "stream terminated prematurely at pos %d",
    // empty result.
    std::string TakeName();
    // After a "<" was taken: the kind of markup that follows. Takes the
    // markup's keyword; for an element the name's first byte stays unread.
    TkxNodeKind ClassifyMarkup() {
        // Start and end tags, told by their first byte when the next is buffered too.
        if (textEnd_ - cursor_ >= 2 && !atEnd_) {
            const char first = textBuffer_.Data()[cursor_];
            if (first == '/') {
                ++cursor_;
                return TkxNodeKind::EndTag;
            }
            if (first != '!' && first != '?') return TkxNodeKind::Element;
        }
        return ClassifyMarkupByKeyword();
    }

    // Zero-copy forms of the scans above, with the same effects. The views
    // point into the reader's buffer and stay valid until the next reading
    // operation, DiscardConsumed or SwitchCodePage.
    std::string_view TakeUntilCharView(char delimiter) {
        // The run usually ends in the buffered text: searched here in place.
        const int64_t start = cursor_;
        if (cursor_ < textEnd_ && !atEnd_) {
            const char* base = textBuffer_.Data();
            const char* end = base + textEnd_;
            const char* hit = FindByte(base + cursor_, end, delimiter);
            if (hit != end) {
                cursor_ = hit - base + 1;
                return TextBetween(start, cursor_ - 1);
            }
            cursor_ = textEnd_;
        }
        return TakeUntilCharAcrossChunks(start, delimiter);
    }
    std::string_view TakeQuotedView(char quote) { return TakeUntilCharView(quote); }
    std::string_view TakeUntilTextView(std::string_view terminator);
    char TakeBlanksView(std::string_view& blanks) {
        // Most runs in markup are empty or one space: taken here in place.
        if (textEnd_ - cursor_ >= 2 && !atEnd_) {
            const char* p = textBuffer_.Data() + cursor_;
            const int64_t length = *p == ' ' ? 1 : 0;
            if (!IsBlankByte(p[length])) {
                blanks = {p, static_cast<size_t>(length)};
                cursor_ += length + 1;
                return p[length];
            }
        }
        return TakeBlankRun(blanks);
    }
    std::string_view TakeNameView() {
        const int64_t start = cursor_;
        if (cursor_ < textEnd_ && !atEnd_) {
            const char* base = textBuffer_.Data();
            const char* end = base + textEnd_;
            const char* hit = FindNameDelimiter(base + cursor_, end);
            if (hit != end) {
                cursor_ = hit - base;
                return TextBetween(start, cursor_);
            }
            cursor_ = textEnd_;
        }
        return TakeNameAcrossChunks(start);
    }

    // ---- Position and housekeeping ----

    // Bytes of converted text before the cursor, from the start of the source.
    int64_t SourcePos() const { return discardedBytes_ + cursor_; }
    // Line feeds before the cursor; the first line is 0. Counted on demand,
    // resuming from the previous answer.
    int64_t SourceLine();
    // Drops converted text before the latest chunk's text, and never the
    // cursor's byte or what follows it. Invalidates views.
    void DiscardConsumed() {
        if (cursor_ > 0 && textStart_ > 0) DropConsumedText();
    }
    bool AtEnd() const { return atEnd_; }

    // ---- State ----
    const TkxEncodingSignature& SourceSignature() const { return sourceSignature_; }
    TStream& Source() const { return *source_; }
    int32_t ChunkSize() const { return chunkSize_; }
    TkxTextEncoding SourceEncoding() const { return sourceEncoding_; }
    void SetSourceEncoding(TkxTextEncoding encoding) { sourceEncoding_ = encoding; }
    int32_t SourceCodePage() const { return sourceCodePage_; }
    // The raw buffer holds the latest chunk only (earlier raw bytes are
    // dropped when the next chunk arrives), so it starts at index 0.
    int64_t ByteStart() const { return byteStart_; }
    int64_t ByteEnd() const { return byteEnd_; }
    int64_t TextStart() const { return textStart_; }
    int64_t Cursor() const { return cursor_; }
    int64_t TextEnd() const { return textEnd_; }
    int64_t DiscardedBytes() const { return discardedBytes_; }
    int64_t DiscardedLines() const { return discardedLines_; }
    bool PendingCR() const { return decodeState_.PendingCR; }
    // The converted text still buffered (index 0 to TextEnd).
    std::string_view BufferedText() const { return {textBuffer_.Data(), static_cast<size_t>(textEnd_)}; }

protected:
    TQuiddoc* KeptOwnerDocument() const override { return ownerDocument_; }
    TDebugComponent* MessageReceiver() const override;
    // Reads the next chunk after ByteEnd and converts it; answers the count
    // the stream delivered (nothing changes when it is 0 or less).
    int64_t FetchChunk();
    // Converts the latest raw chunk into the text buffer from TextStart on.
    void ConvertChunk();

private:
    // The part of the decode state that a conversion of the latest chunk
    // starts from, kept so that SwitchCodePage can convert the chunk again.
    struct TChunkStartState {
        bool PendingCR = false;
        char16_t HighSurrogate = 0;
        uint8_t CutCount = 0;
        char CutBytes[kMaxCutBytes] = {};
    };

    void ReadFirstChunk();
    // EnsureData once the buffered text is used up.
    int64_t FetchUntilData();
    // TakeChar when no unread byte is buffered or the data has ended.
    char TakeCharAtBoundary();
    // ClassifyMarkup for any markup, across chunks.
    TkxNodeKind ClassifyMarkupByKeyword();
    // The rest of TakeUntilCharView once the buffered text before the cursor
    // holds no delimiter: the run began at `start`.
    std::string_view TakeUntilCharAcrossChunks(int64_t start, char delimiter);
    // The rest of TakeNameView once the buffered text before the cursor
    // holds no delimiter: the name began at `start`.
    std::string_view TakeNameAcrossChunks(int64_t start);
    // TakeBlanksView over any run, across chunks.
    char TakeBlankRun(std::string_view& blanks);
    [[noreturn]] void RaiseStepBackAtStart() const;
    // DiscardConsumed once there is text to drop.
    void DropConsumedText();

    TQuiddoc* ownerDocument_;
    // Emits what the decode state still holds once the stream is exhausted;
    // true when that produced text.
    bool FinishSource();
    void SaveChunkStartState();
    void RestoreChunkStartState();
    int64_t LinesBefore(int64_t index);
    std::string_view TextBetween(int64_t from, int64_t to) const {
        return {textBuffer_.Data() + from, static_cast<size_t>(to - from)};
    }
    void Report(TkxMessageLevel level, const std::string& text);
    void ReportPrematureEnd(int64_t pos);

    TkxEncodingSignature sourceSignature_;
    TStream* source_;
    int32_t chunkSize_;
    TkxByteBuffer byteBuffer_;
    TkxByteBuffer textBuffer_;
    TkxTextEncoding sourceEncoding_ = teAnsi;
    int32_t sourceCodePage_ = 0;
    int64_t byteStart_ = 0;
    int64_t byteEnd_ = 0;
    int64_t textStart_ = 0;
    int64_t cursor_ = 0;
    int64_t textEnd_ = 0;
    int64_t discardedBytes_ = 0;
    int64_t discardedLines_ = 0;
    bool atEnd_ = false;
    // One decode state for the whole source (pending CR, cut characters,
    // waiting surrogate, shift state).
    TkxDecodeState decodeState_;
    TChunkStartState chunkStartState_;
    // The stream was found exhausted after the latest chunk and the decode
    // state was finished.
    bool sourceFinished_ = false;
    // Line feeds counted before lineCountIndex_ (SourceLine resumes there).
    int64_t lineCountIndex_ = 0;
    int64_t lineCount_ = 0;
    TkxListSizeHints listSizeHints_;
};

}  // namespace quiddoc
