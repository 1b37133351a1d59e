#include "tools/TextSaving.h"

#include "kxStreams/StringStream.h"
#include "tools/OutputTarget.h"
#include "tools/ToolCommand.h"

namespace quiddoc::tool {

int SaveTextAndFinish(TToolDocument& doc, TMessageReport& report, const TArguments& args) {
    report.SetThreshold(mlWarning);
    TkxStringStream text;
    doc.SaveToStream(text);
    TOutputTarget(args.Value(kOutputOption)).WriteAll(text.ContentText());
    return FinishWithReport(report);
}

}  // namespace quiddoc::tool
