/*
 * Turns a byte stream into UTF-8 text read through a cursor. The first chunk is read at once so
 * the encoding signature can be examined; each later chunk's raw bytes replace the previous ones
 * and are converted and appended to the text buffer. Text before the latest chunk stays until
 * DropConsumedText moves it out, counting the lines and bytes it drops. The decoder state saved at
 * each chunk start lets SwitchCodePage convert the latest chunk again with another code page. Take
 * and match calls scan the buffered text in place and fetch chunks when a scan reaches the
 * buffer's end.
 */
#include "quiddoc/reading/XmlParser.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "platform/Exceptions.h"
#include "platform/Format.h"
#include "quiddoc/Document.h"
#include "quiddoc/reading/ByteScans.h"
#include "quiddoc/reading/TablePrefetch.h"
#include "quiddoc/text/EncodingTables.h"

namespace quiddoc {

namespace {

// The signature is examined on the first bytes; more than this many are
// needed before it is (fewer mean a premature end).
constexpr int64_t kSignatureBytes = 4;
// Compared only when more than four bytes were read, so a source of exactly these four bytes is
// not taken as binary.
constexpr char kBinarySignature[4] = {'$', 'B', 'X', 'M'};

// Lowercases ASCII letters only; bytes above 127 pass unchanged, so UTF-8 sequences compare
// exactly.
inline char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c; }

// The caller must have at least text.size() bytes buffered; "CDATA[" matches "cdata[".
bool EqualFoldingAscii(const char* bytes, std::string_view text) {
    for (size_t i = 0; i < text.size(); ++i)
        if (FoldAscii(bytes[i]) != FoldAscii(text[i])) return false;
    return true;
}

constexpr const char* FileBaseName(const char* path) {
    const char* base = path;
    for (const char* p = path; *p != '\0'; ++p)
        if (*p == '/' || *p == '\\') base = p + 1;
    return base;
}

[[noreturn]] void RaiseAssertion(const char* file, int line) {
    throw EAssertionFailed(FormatText("%s (%s, line %d)", "Assertion failure", FileBaseName(file), line));
}

// Four-byte layouts and EBCDIC are recognised by signature but never converted: ConvertChunk gives
// them no text room.
bool IsUndecodedEncoding(TkxTextEncoding encoding) {
    return encoding == teUcs4BE || encoding == teUcs4LE || encoding == teUcs4_2143 || encoding == teUcs4_3412 ||
           encoding == teEbcdic;
}

bool IsUcs4Encoding(TkxTextEncoding encoding) { return IsUndecodedEncoding(encoding) && encoding != teEbcdic; }

}  // namespace

// The chunk size is raised to at least 1 so every FetchChunk asks for bytes.
TkxXmlParser::TkxXmlParser(TStream& source, int32_t chunkSize, TQuiddoc* ownerDocument)
    : ownerDocument_(ownerDocument), source_(&source), chunkSize_(std::max<int32_t>(chunkSize, 1)) {
    ReadFirstChunk();
}

TDebugComponent* TkxXmlParser::MessageReceiver() const { return ownerDocument_; }

TkxXmlParser::~TkxXmlParser() = default;

void TkxXmlParser::ReadFirstChunk() {
    // A stream may deliver fewer bytes than asked; keep reading so that a
    // short first read does not pass for a source of a few bytes.
    const int64_t wanted = std::max<int64_t>(chunkSize_, kSignatureBytes + 1);
    byteBuffer_.Resize(static_cast<size_t>(wanted));
    // A read that reports more than asked is cut to the room left, so byteEnd_ never passes the
    // buffer; a chunk size of 1 still reads 5 bytes.
    while (byteEnd_ < wanted) {
        const int64_t room = wanted - byteEnd_;
        const int64_t n = source_->Read(byteBuffer_.Data() + byteEnd_, room);
        if (n <= 0) break;
        byteEnd_ += std::min(n, room);
    }
    // The buffer shrinks to the bytes actually read, which is what the signature checks go by.
    byteBuffer_.Resize(static_cast<size_t>(byteEnd_));
}

// ---- Source handling ----

bool TkxXmlParser::HasBinarySignature() const {
    return byteEnd_ > kSignatureBytes && std::memcmp(byteBuffer_.Data(), kBinarySignature, 4) == 0;
}

void TkxXmlParser::DetectEncoding() {
    // A source of one to four bytes ("<a/>") is still a document: only the
    // signature rows that fit in it are compared.
    if (byteEnd_ == 0) {
        // An empty source gets the premature-end warning at pos 0, and no text is converted.
        ReportPrematureEnd(byteEnd_);
        return;
    }
    const int row = FindEncodingSignature(byteBuffer_.Data(),
                                          static_cast<size_t>(std::min<int64_t>(byteEnd_, kSignatureBytes)));
    if (row < 0) {
        // With no matching signature the bytes are read as UTF-8 after the warning.
        Report(mlWarning, "unknown encoding");
        sourceEncoding_ = teUtf8;
    } else {
        sourceSignature_ = EncodingSignatures[static_cast<size_t>(row)];
        sourceEncoding_ = sourceSignature_.Encoding;
        if (IsUndecodedEncoding(sourceEncoding_)) {
            // Returning before ConvertChunk leaves the text empty, so every later read finds the
            // end.
            Report(mlFailure, FormatText("unsupported encoding (%s)", EncodingName(sourceEncoding_)));
            return;
        }
        if (sourceSignature_.HasBom) {
            const int64_t markLength = sourceSignature_.Length;
            // The mark is cut from the bytes so conversion never sees it: with a 3-byte mark and
            // 10 bytes read, 7 remain.
            std::memmove(byteBuffer_.Data(), byteBuffer_.Data() + markLength,
                         static_cast<size_t>(byteEnd_ - markLength));
            byteEnd_ -= markLength;
            byteBuffer_.Resize(static_cast<size_t>(byteEnd_));
            Report(mlInfo, FormatText("BOM with encoding %s", EncodingName(sourceEncoding_)));
        }
    }
    // The state is saved before the first conversion so SwitchCodePage can redo it from the same
    // start.
    SaveChunkStartState();
    ConvertChunk();
}

// True when a BOM was found or the signature row names UTF-16 or a four-byte layout; for any other
// matched row it answers false.
bool TkxXmlParser::SignatureIsAuthoritative() const {
    return sourceSignature_.HasBom || sourceSignature_.Encoding == teUtf16BE ||
           sourceSignature_.Encoding == teUtf16LE || IsUcs4Encoding(sourceSignature_.Encoding);
}

void TkxXmlParser::SwitchCodePage(int32_t codePage) {
    // Only the latest chunk is converted again; text before textStart_ is kept as it was.
    sourceCodePage_ = codePage;
    RestoreChunkStartState();
    ConvertChunk();
    // The new conversion may be shorter than the old one, so the cursor is kept within it.
    cursor_ = std::min(cursor_, textEnd_);
    if (lineCountIndex_ > textStart_) lineCountIndex_ = lineCount_ = 0;  // text after TextStart changed
}

// ---- Reading ----

int64_t TkxXmlParser::FetchUntilData() {
    // A chunk that converts to no text does not end the loop; fetching repeats until a byte lies
    // past the cursor.
    int64_t available = textEnd_ - cursor_;
    while (available < 1) {
        // When the stream gives no more bytes, FinishSource flushes what the decoder still holds;
        // only when that adds nothing, or ran already, is atEnd_ set.
        if (FetchChunk() <= 0 && !FinishSource()) {
            atEnd_ = true;
            return available;
        }
        available = textEnd_ - cursor_;
    }
    return available;
}

void TkxXmlParser::RaiseStepBackAtStart() const { RaiseAssertion(__FILE__, __LINE__); }

char TkxXmlParser::TakeCharAtBoundary() {
    int64_t count = EnsureData();
    // At the end nothing is taken and byte 0 is answered.
    if (atEnd_) return 0;
    const char taken = textBuffer_.Data()[cursor_];
    StepForward(count);  // taking the last byte ends the data, as in the scans
    return taken;
}

// Compares case-insensitively; when the whole text is buffered it is compared in place and the
// cursor moves only on a match, otherwise byte by byte across chunk fetches.
bool TkxXmlParser::MatchText(std::string_view text) {
    if (text.empty()) return true;
    const int64_t start = cursor_;
    int64_t count = EnsureData();
    const auto length = static_cast<int64_t>(text.size());
    if (!atEnd_ && count >= length) {  // all bytes buffered: compare in place
        if (!EqualFoldingAscii(textBuffer_.Data() + cursor_, text)) return false;
        cursor_ += length;
        // Consuming exactly the buffered bytes fetches on, so AtEnd is set here just as after the
        // other takes.
        if (count == length) EnsureData();
        return true;
    }
    for (char expected : text) {
        if (atEnd_) return false;
        if (FoldAscii(textBuffer_.Data()[cursor_]) != FoldAscii(expected)) {
            cursor_ = start;
            return false;
        }
        StepForward(count);
    }
    return true;
}

// The cursor ends past the delimiter and the answer excludes it; with no delimiter before the end,
// everything from start on is answered with no warning.
std::string_view TkxXmlParser::TakeUntilCharAcrossChunks(int64_t start, char delimiter) {
    EnsureData();
    while (!atEnd_) {
        const char* base = textBuffer_.Data();
        const char* end = base + textEnd_;
        const char* hit = FindByte(base + cursor_, end, delimiter);
        if (hit != end) {
            const int64_t at = hit - base;
            cursor_ = at + 1;
            return TextBetween(start, at);
        }
        cursor_ = textEnd_;
        EnsureData();
    }
    return TextBetween(start, cursor_);
}

// Finds each candidate by its first byte, then tries the whole terminator there. For "-->" in
// "a--b-->": the '-' at 1 fails ("--b"), the one at 2 fails ("-b-"), the one at 4 matches, so
// "a--b" is answered and the cursor ends after '>'.
std::string_view TkxXmlParser::TakeUntilTextView(std::string_view terminator) {
    if (terminator.empty()) return {};
    const int64_t start = cursor_;
    EnsureData();
    while (!atEnd_) {
        const char* base = textBuffer_.Data();
        const char* end = base + textEnd_;
        const char* hit = FindByte(base + cursor_, end, terminator[0]);
        if (hit == end) {
            cursor_ = textEnd_;
            EnsureData();
            continue;
        }
        const int64_t at = hit - base;
        cursor_ = at;
        if (MatchText(terminator)) return TextBetween(start, at);
        if (atEnd_) break;  // the data ended inside a partial match
        cursor_ = at + 1;
        if (cursor_ >= textEnd_) EnsureData();
    }
    ReportPrematureEnd(SourcePos());
    return {};
}

// Unlike a name take, the first non-blank byte is taken and answered, with the cursor past it; at
// the end, 0 is answered and blanks runs to the end.
char TkxXmlParser::TakeBlankRun(std::string_view& blanks) {
    const int64_t start = cursor_;
    EnsureData();
    while (!atEnd_) {
        const char* base = textBuffer_.Data();
        const char* end = base + textEnd_;
        const char* p = base + cursor_;
        p = SkipBlankBytes(p, end);
        if (p < end) {
            const int64_t at = p - base;
            cursor_ = at + 1;
            blanks = TextBetween(start, at);
            return *p;
        }
        cursor_ = textEnd_;
        EnsureData();
    }
    blanks = TextBetween(start, cursor_);
    return 0;
}

// The delimiter is left untaken, the cursor on it; reaching the end first is a premature end and
// answers an empty name.
std::string_view TkxXmlParser::TakeNameAcrossChunks(int64_t start) {
    EnsureData();
    while (!atEnd_) {
        const char* base = textBuffer_.Data();
        const char* end = base + textEnd_;
        const char* p = base + cursor_;
        p = FindNameDelimiter(p, end);
        if (p < end) {
            cursor_ = p - base;
            return TextBetween(start, cursor_);
        }
        cursor_ = textEnd_;
        EnsureData();
    }
    ReportPrematureEnd(SourcePos());
    return {};
}

// The string forms copy their view, so their text is unaffected when DropConsumedText shifts the
// buffer.
std::string TkxXmlParser::TakeUntilChar(char delimiter) { return std::string(TakeUntilCharView(delimiter)); }

std::string TkxXmlParser::TakeQuoted(char quote) { return std::string(TakeUntilCharView(quote)); }

std::string TkxXmlParser::TakeUntilText(std::string_view terminator) {
    return std::string(TakeUntilTextView(terminator));
}

char TkxXmlParser::TakeBlanks(std::string& blanks) {
    std::string_view view;
    const char next = TakeBlanksView(view);
    blanks.assign(view);
    return next;
}

std::string TkxXmlParser::TakeName() { return std::string(TakeNameView()); }

// Called with the cursor on the byte after '<'. Keywords match case-insensitively: "<!DocType"
// takes '!', folds 'D' and matches "octype". For an element the byte is stepped back so the name
// starts at the cursor.
TkxNodeKind TkxXmlParser::ClassifyMarkupByKeyword() {
    const char first = TakeChar();
    if (atEnd_) return TkxNodeKind::Error;
    switch (first) {
        case '!': {
            // At the end of the data this is byte 0, which falls to the default case and is
            // reported as an illegal tag.
            const char keyStart = FoldAscii(TakeChar());
            switch (keyStart) {
                case '-': return MatchText("-") ? TkxNodeKind::Comment : TkxNodeKind::Error;
                case '[': return MatchText("cdata[") ? TkxNodeKind::CData : TkxNodeKind::Error;
                case 'a': return MatchText("ttlist") ? TkxNodeKind::DtdAttList : TkxNodeKind::Error;
                case 'd': return MatchText("octype") ? TkxNodeKind::DocType : TkxNodeKind::Error;
                case 'e':
                    // A buffered mismatch leaves the cursor in place, so "ntity" is tried from the
                    // same byte after "lement" fails.
                    if (MatchText("lement")) return TkxNodeKind::DtdElement;
                    return MatchText("ntity") ? TkxNodeKind::DtdEntity : TkxNodeKind::Error;
                case 'n': return MatchText("otation") ? TkxNodeKind::DtdNotation : TkxNodeKind::Error;
                default:
                    Report(mlFailure, FormatText("illegal tag (\"%s\") at pos %lld", std::string(1, keyStart).c_str(),
                                                 AsNumber(SourcePos())));
                    return TkxNodeKind::Error;
            }
        }
        case '/': return TkxNodeKind::EndTag;
        case '?':
            // "<?xml" gives a declaration and "<?xml-stylesheet" a stylesheet; any other target is
            // an instruction.
            if (!MatchText("xml")) return TkxNodeKind::Instruction;
            return MatchText("-stylesheet") ? TkxNodeKind::Stylesheet : TkxNodeKind::Declaration;
        default: StepBack(); return TkxNodeKind::Element;
    }
}

// ---- Position and housekeeping ----

int64_t TkxXmlParser::LinesBefore(int64_t index) {
    // Keeps one cached count of line feeds before lineCountIndex_ and moves it by scanning the
    // shorter range: cached at 1000, asking 600 subtracts the feeds in 600..1000, asking 300
    // recounts 0..300, asking 1200 adds 1000..1200.
    index = std::clamp<int64_t>(index, 0, textEnd_);
    const char* base = textBuffer_.Data();
    auto countLineFeeds = [base](int64_t from, int64_t to) { return CountLineFeeds(base + from, base + to); };
    if (index >= lineCountIndex_) {
        lineCount_ += countLineFeeds(lineCountIndex_, index);
    } else if (index >= lineCountIndex_ / 2) {
        lineCount_ -= countLineFeeds(index, lineCountIndex_);
    } else {
        lineCount_ = countLineFeeds(0, index);
    }
    lineCountIndex_ = index;
    return lineCount_;
}

int64_t TkxXmlParser::SourceLine() { return discardedLines_ + LinesBefore(cursor_); }

void TkxXmlParser::DropConsumedText() {
    // The latest chunk's text stays (SwitchCodePage converts it again). When
    // taking a chunk's last byte has already fetched the next chunk, the
    // cursor still lies in the text before it: that is dropped up to the
    // cursor, so a long run of such elements does not pile up text.
    const int64_t dropped = std::min(cursor_, textStart_);
    if (dropped <= 0) return;
    // Lines are counted while the dropped text is still there; the cached count is then reset to
    // index 0.
    discardedLines_ += LinesBefore(dropped);
    discardedBytes_ += dropped;
    // LinesBefore left the count at `dropped`, which becomes index 0.
    lineCountIndex_ = 0;
    lineCount_ = 0;

    const int64_t keptText = textEnd_ - dropped;
    std::memmove(textBuffer_.Data(), textBuffer_.Data() + dropped, static_cast<size_t>(keptText));
    // Every index shifts by the dropped length: cursor 5000, textStart_ 4096 and textEnd_ 8192
    // drop 4096 and become 904, 0 and 4096.
    cursor_ -= dropped;
    textStart_ -= dropped;
    textEnd_ = keptText;
}

// ---- Chunks ----

int64_t TkxXmlParser::FetchChunk() {
    // The new chunk is read behind the current bytes, then moved to the front.
    byteBuffer_.Resize(static_cast<size_t>(byteEnd_ + chunkSize_));
    int64_t n = source_->Read(byteBuffer_.Data() + byteEnd_, chunkSize_);
    // With nothing read the buffer shrinks back and the text is unchanged; FetchUntilData then
    // tries FinishSource.
    if (n <= 0) {
        byteBuffer_.Resize(static_cast<size_t>(byteEnd_));
        return n;
    }
    n = std::min<int64_t>(n, chunkSize_);
    // Raw bytes of earlier chunks are never converted again: keep the new one only.
    std::memmove(byteBuffer_.Data(), byteBuffer_.Data() + byteEnd_, static_cast<size_t>(n));
    byteStart_ = 0;
    byteEnd_ = n;
    // The new text is appended after the old, and textStart_ marks it for SwitchCodePage and
    // DropConsumedText.
    textStart_ = textEnd_;
    // A new chunk means the decoder may hold bytes again, so FinishSource may flush once more.
    sourceFinished_ = false;
    SaveChunkStartState();
    ConvertChunk();
    if (ownerDocument_ && ownerDocument_->SymbolTable())
        PrefetchTableSlots(TextBetween(textStart_, textEnd_), *ownerDocument_->SymbolTable());
    return n;
}

// Writes the conversion at textStart_, over any earlier conversion of the same chunk, which lets
// SwitchCodePage redo it. The buffer gets Utf8RoomFor(count) plus kUtf8DecodeSlack; undecoded
// encodings get no room and produce nothing.
void TkxXmlParser::ConvertChunk() {
    byteBuffer_.Resize(static_cast<size_t>(byteEnd_));
    const char* in = byteBuffer_.Data() + byteStart_;
    const auto count = static_cast<size_t>(byteEnd_ - byteStart_);
    const size_t room = IsUndecodedEncoding(sourceEncoding_) ? 0 : Utf8RoomFor(count);
    textBuffer_.Resize(static_cast<size_t>(textStart_) + room + kUtf8DecodeSlack);
    char* out = textBuffer_.Data() + textStart_;
    size_t produced = 0;
    switch (sourceEncoding_) {
        case teAnsi:
            // Code page 65001 is UTF-8, and 0 also takes the UTF-8 path; both are only copied with
            // line ends folded.
            if (sourceCodePage_ == 0 || sourceCodePage_ == 65001)
                produced = CopyFoldingLineEnds(in, count, decodeState_, out);
            else
                produced = CodepageBytesToUtf8(in, count, sourceCodePage_, decodeState_, out);
            break;
        case teUtf8: produced = CopyFoldingLineEnds(in, count, decodeState_, out); break;
        case teUtf16BE: produced = Utf16BytesToUtf8(in, count, true, decodeState_, out); break;
        case teUtf16LE: produced = Utf16BytesToUtf8(in, count, false, decodeState_, out); break;
        default: break;  // recognised but not decoded: no text
    }
    // sourceFinished_ is only still set when FinishSource ran and no chunk followed, as in a
    // SwitchCodePage after the end; the flush it did is then redone on the new conversion.
    if (sourceFinished_) produced += FinishDecoding(decodeState_, out + produced);
    textEnd_ = textStart_ + static_cast<int64_t>(produced);
}

// Runs once per end of stream: flushes the decoder's held state into the text and answers whether
// that added any; a second call answers false.
bool TkxXmlParser::FinishSource() {
    if (sourceFinished_) return false;
    sourceFinished_ = true;
    textBuffer_.Resize(static_cast<size_t>(textEnd_) + kUtf8DecodeSlack);
    const size_t produced = FinishDecoding(decodeState_, textBuffer_.Data() + textEnd_);
    textEnd_ += static_cast<int64_t>(produced);
    return produced > 0;
}

// Only the fields that carry over between chunks are saved; the shift state is reset on restore
// instead.
void TkxXmlParser::SaveChunkStartState() {
    chunkStartState_.PendingCR = decodeState_.PendingCR;
    chunkStartState_.HighSurrogate = decodeState_.HighSurrogate;
    chunkStartState_.CutCount = decodeState_.CutCount;
    std::memcpy(chunkStartState_.CutBytes, decodeState_.CutBytes, kMaxCutBytes);
}

void TkxXmlParser::RestoreChunkStartState() {
    decodeState_.PendingCR = chunkStartState_.PendingCR;
    decodeState_.HighSurrogate = chunkStartState_.HighSurrogate;
    decodeState_.CutCount = chunkStartState_.CutCount;
    std::memcpy(decodeState_.CutBytes, chunkStartState_.CutBytes, kMaxCutBytes);
    decodeState_.Shift.Reset();  // the new code page starts in its initial shift state
}

// ---- Messages ----

void TkxXmlParser::Report(TkxMessageLevel level, const std::string& text) { EmitMessage(this, level, text); }

void TkxXmlParser::ReportPrematureEnd(int64_t pos) {
    Report(mlWarning, FormatText("stream terminated prematurely at pos %lld", AsNumber(pos)));
}

}  // namespace quiddoc
