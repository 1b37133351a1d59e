// Loading binary XML, then saving it again in the binary form and reloading
// that. The input is the whole stream. Checks:
// - saving renumbers string ids but changes no name or value;
// - the library's own binary output loads without failure messages and gives
//   the same text;
// - the same stream read through a pass-through coder (coder hooks set)
//   gives what the document path gives, and survives an encoded save;
// - the loaded tree dumps as the tool dumps it and saves as text.
#include <fcntl.h>

#include <cstdint>
#include <string>

#include "app/ConsoleOutput.h"
#include "app/TreeDump.h"
#include "binxml/BinaryXml.h"
#include "fuzz/FuzzCheck.h"
#include "fuzz/OutputBound.h"
#include "quiddoc/Quiddoc.h"

using namespace quiddoc;

namespace {

TConsoleOutput& DumpTarget() {
    static TConsoleOutput out(open("/dev/null", O_WRONLY), 1 << 16);
    return out;
}

// Counts failure messages other than the duplicate-entry report, which a
// table that arrived with duplicates legitimately repeats.
struct TFailureCounter {
    int Failures = 0;
    void Attach(TQuiddoc& doc) {
        doc.OnMessage = [this](TObject* sender, TkxMessageLevel level, const std::string& text) {
            FUZZ_CHECK(sender != nullptr && !text.empty(), "messages carry a sender and a text");
            if (level == mlFailure && text != "duplicate symbol!") ++Failures;
        };
    }
};

void LoadBytes(TQuiddoc& doc, const std::string& bytes) {
    TkxFastMemStream stream;
    stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    stream.SetPosition(0);
    doc.LoadFromBinaryStream(stream);
}

std::string SaveBinary(TQuiddoc& doc) {
    TkxFastMemStream stream;
    doc.SaveToBinaryStream(stream);
    return std::string(reinterpret_cast<const char*>(stream.Memory()), static_cast<size_t>(stream.Size()));
}

void CopyCoder(TStream& source, TStream& target, int64_t, std::string& coderName) {
    target.CopyFrom(source, 0);
    if (coderName.empty()) coderName = "copy";
}

// The stream read and written by a codec whose coder hooks pass the payload
// through unchanged.
std::string TextThroughCopyCoder(const std::string& bytes, bool& failed) {
    TQuiddoc doc;
    TkxBinaryXml codec(&doc);
    codec.SetDocument(&doc);
    codec.OnDecode = CopyCoder;
    codec.OnEncode = CopyCoder;
    TkxFastMemStream stream;
    stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    stream.SetPosition(0);
    try {
        codec.LoadFromStream(stream);
    } catch (const EQuiddocError&) {
        // A plain size that runs too long is raised ("invalid cardinal reader").
        failed = true;
        return std::string();
    }
    failed = codec.LoadFailed();
    const std::string text = doc.SaveToUtf8Text();

    TkxFastMemStream coded;
    codec.SaveToStream(coded);
    coded.SetPosition(0);
    TQuiddoc reloaded;
    TkxBinaryXml reader(&reloaded);
    reader.SetDocument(&reloaded);
    reader.OnDecode = CopyCoder;
    reader.LoadFromStream(coded);
    FUZZ_CHECK(!reader.LoadFailed(), "an encoded save loads back");
    FUZZ_CHECK(reloaded.SaveToUtf8Text() == text, "an encoded save keeps the text");
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);

    TQuiddoc doc;
    TFailureCounter loadReport;
    loadReport.Attach(doc);
    LoadBytes(doc, input);
    const std::string text = doc.SaveToUtf8Text();

    const std::string saved = SaveBinary(doc);
    FUZZ_CHECK(doc.SaveToUtf8Text() == text, "renumbering string ids keeps every text");

    TQuiddoc reloaded;
    TFailureCounter reloadReport;
    reloadReport.Attach(reloaded);
    LoadBytes(reloaded, saved);
    FUZZ_CHECK(reloadReport.Failures == 0, "the library's own binary output loads without failure");
    FUZZ_CHECK(reloaded.SaveToUtf8Text() == text, "a binary save and reload keeps the text");

    bool coderFailed = false;
    const std::string coderText = TextThroughCopyCoder(input, coderFailed);
    if (loadReport.Failures == 0 && !coderFailed && input.size() >= 9 && input.compare(5, 4, "none") == 0)
        FUZZ_CHECK(coderText == text, "an uncoded stream reads the same with coder hooks set");

    const fuzzing::TNestedOutputCost cost = fuzzing::MeasureNestedOutput(doc);
    doc.SetWhitespaceMode(fuzzing::SavingMode(cost));
    TXmlNode* root = doc.RootElement();
    if (root && fuzzing::DumpWithinBound(cost)) {
        DumpNode(root, "Root", DumpTarget());
        DumpTarget().Flush();
    }
    doc.SetStreamEncoding(teUtf16LE);
    (void)doc.SaveToText();
    return 0;
}
