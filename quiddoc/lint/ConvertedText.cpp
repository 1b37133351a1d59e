#include "quiddoc/lint/ConvertedText.h"

namespace quiddoc {

namespace {

constexpr int32_t kChunkSize = 64 * 1024;

bool IsHighSurrogate(uint16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(uint16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Walks the raw UTF-16 units as the conversion does (a pair makes four
// bytes, CR LF one) to find where an unpaired surrogate lands in the text.
std::vector<int64_t> FindUnpairedSurrogates(TStream& source, bool bigEndian, bool hasBom) {
    std::vector<int64_t> found;
    source.SetPosition(hasBom ? 2 : 0);
    std::vector<unsigned char> bytes(static_cast<size_t>(kChunkSize));
    int64_t offset = 0;
    uint16_t previous = 0;
    bool pendingHigh = false;
    int carry = -1;  // a byte of a unit cut by the chunk end
    for (int64_t count; (count = source.Read(bytes.data(), kChunkSize)) > 0;) {
        for (int64_t i = 0; i < count; ++i) {
            if (carry < 0) {
                carry = bytes[static_cast<size_t>(i)];
                continue;
            }
            const unsigned first = static_cast<unsigned>(carry), second = bytes[static_cast<size_t>(i)];
            carry = -1;
            const uint16_t unit = static_cast<uint16_t>(bigEndian ? (first << 8) | second : (second << 8) | first);
            if (pendingHigh && !IsLowSurrogate(unit)) {
                found.push_back(offset);
                offset += 3;
            }
            if (IsHighSurrogate(unit)) {
                pendingHigh = true;
            } else if (IsLowSurrogate(unit)) {
                if (pendingHigh) offset += 4;
                else found.push_back(offset), offset += 3;
                pendingHigh = false;
            } else {
                pendingHigh = false;
                offset += unit < 0x80 ? (unit == '\n' && previous == '\r' ? 0 : 1) : unit < 0x800 ? 2 : 3;
            }
            previous = unit;
        }
    }
    if (pendingHigh) found.push_back(offset);
    return found;
}

}  // namespace

TkxSourceEncoding ReadConvertedPieces(TStream& source, const TQuiddoc& doc,
                                      const std::function<void(std::string_view piece)>& take) {
    source.SetPosition(0);
    TkxXmlParser reader(source, kChunkSize);  // no document: its messages were had
    reader.DetectEncoding();
    // What precedes a declaration is ASCII in every encoding the reader
    // switches between, so switching at once converts as the load did.
    if (!reader.SignatureIsAuthoritative()) {
        reader.SetSourceEncoding(doc.StreamEncoding());
        reader.SwitchCodePage(doc.StreamCodePage());
    }
    for (int64_t count = reader.EnsureData(); count > 0 && !reader.AtEnd(); count = reader.EnsureData()) {
        take(reader.BufferedText().substr(static_cast<size_t>(reader.Cursor()), static_cast<size_t>(count)));
        for (int64_t step = count; step > 0; --step) reader.StepForward(count);
        reader.DiscardConsumed();
    }
    return {reader.SourceEncoding(), reader.SourceSignature().HasBom, reader.SignatureIsAuthoritative()};
}

TkxConvertedText ReadConvertedText(TStream& source, const TQuiddoc& doc) {
    TkxConvertedText result;
    const TkxSourceEncoding read =
        ReadConvertedPieces(source, doc, [&](std::string_view piece) { result.Text += piece; });
    result.FromUtf16 = read.Encoding == teUtf16LE || read.Encoding == teUtf16BE;
    if (read.Settled) result.SettledEncoding = read.Encoding;
    if (result.FromUtf16)
        result.UnpairedSurrogates = FindUnpairedSurrogates(source, read.Encoding == teUtf16BE, read.HasBom);
    return result;
}

}  // namespace quiddoc
