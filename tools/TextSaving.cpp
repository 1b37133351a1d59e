#include "tools/TextSaving.h"

#include "quiddoc/writing/XmlWriter.h"
#include "tools/OutputTarget.h"
#include "tools/ToolCommand.h"

namespace quiddoc::tool {

int SaveTextAndFinish(TToolDocument& doc, TMessageReport& report, const TArguments& args) {
    report.SetThreshold(mlWarning);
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
