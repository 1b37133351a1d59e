#include "quiddoc/writing/XmlWriter.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <typeinfo>

#include "platform/CodePage.h"
#include "platform/Exceptions.h"
#include "platform/Format.h"
#include "quiddoc/Document.h"
#include "quiddoc/NodeTraits.h"
#include "quiddoc/text/EncodingTables.h"
#include "quiddoc/text/Encodings.h"

namespace quiddoc {

namespace {

// Longer writes are converted in slices of about this many UTF-8 bytes, cut
// between characters, so the conversion buffer stays small whatever a single
// text holds.
constexpr size_t kSliceBytes = 16 * 1024;
constexpr int32_t kUtf8CodePage = 65001;

bool IsContinuationByte(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// End of the next slice of [begin, end): at most kSliceBytes on, moved back
// to the start of a character when that is at most three bytes away.
const char* SliceEnd(const char* begin, const char* end) {
    if (static_cast<size_t>(end - begin) <= kSliceBytes) return end;
    const char* cut = begin + kSliceBytes;
    for (int back = 0; back < 3 && IsContinuationByte(*cut); ++back) --cut;
    return IsContinuationByte(*cut) ? begin + kSliceBytes : cut;
}

bool IsAscii(const char* bytes, size_t count) {
    unsigned char any = 0;
    for (size_t i = 0; i < count; ++i) any |= static_cast<unsigned char>(bytes[i]);
    return any < 0x80;
}

// Widens the ASCII bytes at the start of bytes into units, eight at a time
// where it can; answers how many there were.
size_t WidenAscii(const char* bytes, size_t count, char16_t* units) {
    size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        uint64_t word;
        std::memcpy(&word, bytes + i, sizeof word);
        if (word & 0x8080808080808080ull) break;
        for (size_t k = 0; k < 8; ++k) units[i + k] = static_cast<unsigned char>(bytes[i + k]);
    }
    for (; i < count && static_cast<unsigned char>(bytes[i]) < 0x80; ++i) units[i] = static_cast<unsigned char>(bytes[i]);
    return i;
}

void SwapUnitBytes(char16_t* units, size_t count) {
    for (size_t i = 0; i < count; ++i) units[i] = static_cast<char16_t>((units[i] << 8) | (units[i] >> 8));
}

}  // namespace

bool CanWriteEncoding(TkxTextEncoding encoding) noexcept {
    return encoding == teAnsi || encoding == teUtf8 || encoding == teUtf16BE || encoding == teUtf16LE;
}

bool SignatureForSaving(TkxTextEncoding encoding, TkxEncodingSignature& signature) noexcept {
    switch (encoding) {
        case teAnsi:
        case teUtf8:
            signature = TkxEncodingSignature{};
            signature.Encoding = encoding;
            return true;
        case teUtf16BE:
            signature = EncodingSignatures[kUtf16BESignatureRow];
            return true;
        case teUtf16LE:
            signature = EncodingSignatures[kUtf16LESignatureRow];
            return true;
        default:
            return false;
    }
}

TkxXmlWriter::TkxXmlWriter(TQuiddoc* document, int32_t chunkSize, TStream& target)
    : TkxBufferWriter(target, chunkSize), document_(document) {}

// The base hands over the last chunk; the conversion buffer goes with the members.
TkxXmlWriter::~TkxXmlWriter() = default;

// Never with the reference paths forced: then every write goes through Write.
TkxXmlWriter* TkxXmlWriter::DirectUtf8Writer(TStream& stream) {
    if (typeid(stream) != typeid(TkxXmlWriter) || ReferencePathsForced()) return nullptr;
    auto& writer = static_cast<TkxXmlWriter&>(stream);
    return writer.targetEncoding_ == teUtf8 ? &writer : nullptr;
}

int64_t TkxXmlWriter::Write(const void* buffer, int64_t count) {
    // UTF-8 is passed on as it is; node writers make many small writes.
    if (targetEncoding_ == teUtf8 && count > 0) {
        utf8Written_ += count;
        return TkxBufferWriter::Write(buffer, count);
    }
    return WriteConverted(static_cast<const char*>(buffer), count);
}

int64_t TkxXmlWriter::WriteConverted(const char* bytes, int64_t count) {
    if (count <= 0) return 0;
    bool defaultUsed = false;
    switch (targetEncoding_) {
        case teUtf16LE:
        case teUtf16BE:
            ForEachSlice(bytes, count, [this](const char* slice, size_t length) { PassOnUtf16(slice, length); });
            break;
        case teAnsi:
            if (ResolveCodePage(targetCodePage_) == kUtf8CodePage) {
                TkxBufferWriter::Write(bytes, count);
                break;
            }
            ForEachSlice(bytes, count,
                         [&](const char* slice, size_t length) { defaultUsed |= PassOnCodePage(slice, length); });
            break;
        default:
            Report(mlFailure, FormatText("unsupported encoding (%s)", EncodingName(targetEncoding_)));
            return 0;
    }
    if (defaultUsed) Report(mlWarning, "default char used for codepage substitution");
    utf8Written_ += count;
    return count;
}

template <class TPassOn>
void TkxXmlWriter::ForEachSlice(const char* bytes, int64_t count, TPassOn passOn) {
    if (static_cast<size_t>(count) <= kSliceBytes) {
        passOn(bytes, static_cast<size_t>(count));
        return;
    }
    const char* end = bytes + count;
    for (const char* slice = bytes; slice < end;) {
        const char* sliceEnd = SliceEnd(slice, end);
        passOn(slice, static_cast<size_t>(sliceEnd - slice));
        slice = sliceEnd;
    }
}

void TkxXmlWriter::PassOnUtf16(const char* bytes, size_t count) {
    ReserveConvertBuffer(count * sizeof(char16_t));  // at most one unit per byte
    char16_t* units = convertBuffer_.get();
    size_t unitCount = WidenAscii(bytes, count, units);
    if (unitCount < count) unitCount += Utf8ToUtf16Units(bytes + unitCount, count - unitCount, units + unitCount);
    const bool bigEndian = targetEncoding_ == teUtf16BE;
    if (bigEndian != (std::endian::native == std::endian::big)) SwapUnitBytes(units, unitCount);
    TkxBufferWriter::Write(units, static_cast<int64_t>(unitCount * sizeof(char16_t)));
}

bool TkxXmlWriter::PassOnCodePage(const char* bytes, size_t count) {
    // Most writes are markup and names in ASCII, which pages that keep ASCII
    // take as they are.
    if (IsAscii(bytes, count) && TargetPageKeepsAscii()) {
        TkxBufferWriter::Write(bytes, static_cast<int64_t>(count));
        return false;
    }
    ReserveConvertBuffer(CodepageRoomFor(count));
    bool defaultUsed = false;
    const size_t written = Utf8ToCodepageBytes(bytes, count, targetCodePage_, ConvertBytes(), defaultUsed);
    TkxBufferWriter::Write(ConvertBytes(), static_cast<int64_t>(written));
    return defaultUsed;
}

bool TkxXmlWriter::TargetPageKeepsAscii() {
    const int32_t page = ResolveCodePage(targetCodePage_);
    if (page != asciiCheckedPage_) {
        asciiKept_ = CodePageTraits(page).AsciiTransparent;
        asciiCheckedPage_ = page;
    }
    return asciiKept_;
}

void TkxXmlWriter::ReserveConvertBuffer(size_t bytes) {
    if (bytes <= convertBufferBytes_) return;
    const size_t units = (bytes + 1) / sizeof(char16_t);
    convertBuffer_ = std::make_unique_for_overwrite<char16_t[]>(units);
    convertBufferBytes_ = units * sizeof(char16_t);
}

int64_t TkxXmlWriter::Seek(int64_t offset, TSeekOrigin origin) {
    const int64_t wanted = origin == soBeginning ? offset : utf8Written_ + offset;
    if (wanted != utf8Written_) throw EStreamError("XML writer cannot be repositioned");
    return utf8Written_;
}

void TkxXmlWriter::SetSize(int64_t newSize) {
    if (newSize != utf8Written_) throw EStreamError("XML writer cannot be repositioned");
}

void TkxXmlWriter::Report(TkxMessageLevel level, const std::string& text) {
    if (document_) document_->EmitMessage(this, level, text);
}

}  // namespace quiddoc
