#include "quiddoc/lint/ConvertedText.h"

namespace quiddoc {

namespace {

constexpr int32_t kChunkSize = 64 * 1024;

}  // namespace

TkxConvertedText ReadConvertedText(TStream& source, const TQuiddoc& doc) {
    TkxConvertedText result;
    source.SetPosition(0);
    TkxXmlParser reader(source, kChunkSize);  // no document: its messages were had
    reader.DetectEncoding();
    // What precedes a declaration is ASCII in every encoding the reader
    // switches between, so switching at once converts as the load did.
    if (!reader.SignatureIsAuthoritative()) {
        reader.SetSourceEncoding(doc.StreamEncoding());
        reader.SwitchCodePage(doc.StreamCodePage());
    }
    result.FromUtf16 = reader.SourceEncoding() == teUtf16LE || reader.SourceEncoding() == teUtf16BE;
    for (int64_t count = reader.EnsureData(); count > 0 && !reader.AtEnd(); count = reader.EnsureData()) {
        result.Text += reader.BufferedText().substr(static_cast<size_t>(reader.Cursor()), static_cast<size_t>(count));
        for (int64_t step = count; step > 0; --step) reader.StepForward(count);
        reader.DiscardConsumed();
    }
    return result;
}

}  // namespace quiddoc
