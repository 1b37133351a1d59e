// Loading XML text the way the tool does, then saving it in every encoding.
// The first byte chooses the options:
//   bit 0     MendEndTags
//   bits 1-2  whitespace mode while loading (as read, plain, indented, as read)
//   bit 3     DropCommentsOnParse
//   bit 4     an event sets StopLoading once 1, 2, 5 or 20 nodes (bits 5-6)
//             have been created
//   bit 7     the source is read through a stream that delivers short reads
// The rest is the source. After the load the tree is dumped as the tool dumps
// it (to /dev/null) and saved as code-page text, UTF-8, UTF-16 in both byte
// orders and in an encoding that saving refuses; indented unless the tree is
// so deep that indentation and paths would grow beyond tens of megabytes.
#include <fcntl.h>

#include <cstdint>
#include <string>

#include "app/ConsoleOutput.h"
#include "app/TreeDump.h"
#include "fuzz/FuzzCheck.h"
#include "fuzz/OutputBound.h"
#include "quiddoc/Quiddoc.h"
#include "support/ShortReadStream.h"

using namespace quiddoc;

namespace {

constexpr int StopCounts[4] = {1, 2, 5, 20};

TConsoleOutput& DumpTarget() {
    static TConsoleOutput out(open("/dev/null", O_WRONLY), 1 << 16);
    return out;
}

TkxWhitespaceMode LoadingMode(uint8_t options) {
    switch ((options >> 1) & 3) {
        case 1: return wmPlain;
        case 2: return wmIndented;
        default: return wmAsRead;
    }
}

std::string LittleEndianBytes(const std::u16string& text) {
    std::string bytes;
    bytes.reserve(text.size() * 2);
    for (char16_t unit : text) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

// Every byte from 0x80 up starts a sequence of 2, 3 or 4 bytes (lead C0-DF,
// E0-EF, F0-F7) with all its continuation bytes present.
bool IsWellFormedUtf8(const std::string& text) {
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        size_t length = lead < 0x80 ? 1 : lead < 0xC0 ? 0 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF8 ? 4 : 0;
        if (length == 0 || i + length > text.size()) return false;
        for (size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        i += length;
    }
    return true;
}

void SaveInEveryEncoding(TQuiddoc& doc, int32_t codePage) {
    const std::string utf8 = doc.SaveToUtf8Text();

    doc.SetStreamEncoding(teUtf8);
    FUZZ_CHECK(doc.SaveToText() == utf8, "UTF-8 save is the nodes' text");

    // The writer converts each text on its own, the wide text converts the
    // whole: they agree unless a broken sequence swallows a following byte.
    doc.SetStreamEncoding(teUtf16LE);
    const std::string littleEndian = doc.SaveToText();
    if (IsWellFormedUtf8(utf8))
        FUZZ_CHECK(littleEndian == "\xFF\xFE" + LittleEndianBytes(doc.SaveToWideText()),
                   "UTF-16LE save is the byte-order mark and the wide text");

    doc.SetStreamEncoding(teUtf16BE);
    const std::string bigEndian = doc.SaveToText();
    FUZZ_CHECK(bigEndian.size() >= 2 && bigEndian.compare(0, 2, "\xFE\xFF") == 0, "UTF-16BE save starts with its mark");

    doc.SetStreamEncoding(teAnsi);
    doc.SetStreamCodePage(codePage);
    (void)doc.SaveToText();

    doc.SetStreamEncoding(teUcs4LE);
    FUZZ_CHECK(doc.SaveToText().empty(), "an encoding that saving refuses writes nothing");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t options = data[0];
    const std::string source(reinterpret_cast<const char*>(data + 1), size - 1);

    TQuiddoc doc;
    doc.SetMendEndTags(options & 1);
    doc.SetWhitespaceMode(LoadingMode(options));
    doc.SetDropCommentsOnParse(options & 8);
    doc.OnMessage = [](TObject* sender, TkxMessageLevel, const std::string& text) {
        FUZZ_CHECK(sender != nullptr && !text.empty(), "messages carry a sender and a text");
    };
    int created = 0;
    const int stopAfter = (options & 16) ? StopCounts[(options >> 5) & 3] : -1;
    doc.OnNodeCreated = [&](TQuiddoc* sender, TXmlNode* node) {
        (void)node->GetName();
        if (++created == stopAfter) sender->SetStopLoading(true);
    };
    doc.OnNodeComplete = [](TQuiddoc*, TXmlNode* node) { (void)node->GetValue(); };

    if (options & 128) {
        testing::TShortReadStream stream(source, {1, 7, 3, 64, 255});
        doc.LoadFromStream(stream);
    } else {
        doc.LoadFromText(source);
    }
    doc.OnNodeCreated = nullptr;

    const std::string asRead = doc.SaveToUtf8Text();
    const fuzzing::TNestedOutputCost cost = fuzzing::MeasureNestedOutput(doc);
    doc.SetWhitespaceMode(fuzzing::SavingMode(cost));
    TXmlNode* root = doc.RootElement();
    if (root && fuzzing::DumpWithinBound(cost)) {
        DumpNode(root, "Root", DumpTarget());
        DumpTarget().Flush();
    }
    SaveInEveryEncoding(doc, size % 2 ? 1252 : 932);
    (void)asRead;
    return 0;
}
