#include "tools/TextSaving.h"

#include <stdexcept>

#include "kxStringTable/kxStringTable.h"
#include "quiddoc/writing/XmlWriter.h"
#include "tools/OutputTarget.h"
#include "tools/ToolCommand.h"
#include "tools/Utf8Validator.h"

namespace quiddoc::tool {

namespace {

// Every name and text of the document is UTF-8 (not so when the source's
// encoding was not recognised and its bytes were kept as read).
bool HoldsOnlyUtf8(TToolDocument& doc) {
    TkxSymbolTable* table = doc.SymbolTable();
    for (int32_t id = 1; table && id <= table->EntryCount(); ++id) {
        TUtf8Validator validator;
        validator.Feed(table->TextView(id));
        if (!validator.Valid()) return false;
    }
    return true;
}

// Converting text that is not UTF-8 into UTF-16 or a code page drops the
// bytes that do not decode; the tool refuses instead of losing them.
void RefuseLossyConversion(TToolDocument& doc) {
    if (doc.StreamEncoding() == teUtf8 || HoldsOnlyUtf8(doc)) return;
    throw std::runtime_error(
        "the document holds text that is not UTF-8 (its encoding was not recognised), which this output "
        "encoding would lose; save it as UTF-8, or declare the source's encoding");
}

}  // namespace

int SaveTextAndFinish(TToolDocument& doc, TMessageReport& report, const TArguments& args) {
    report.SetThreshold(mlWarning);
    RefuseLossyConversion(doc);
    TOutputTarget target(args.Value(kOutputOption));
    // The text goes to the target as it is written, so memory holds the tree
    // and not the output (indentation alone can make that output a thousand
    // times larger than the input).
    doc.SaveToStream(target.Stream());
    // A document that refuses its encoding writes nothing (and says why); an
    // existing file is then kept rather than emptied.
    if (CanWriteEncoding(doc.StreamEncoding())) target.Finish();
    return FinishWithReport(report);
}

}  // namespace quiddoc::tool
