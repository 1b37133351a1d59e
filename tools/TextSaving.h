// The last step of the commands that write XML text: save the document with
// its current options to the command's output and report.
#pragma once

#include "tools/Arguments.h"
#include "tools/MessageReport.h"
#include "tools/ToolDocument.h"

namespace quiddoc::tool {

// Saves doc as XML text to the output that args name, keeping the messages of
// saving from warning level on (a character the code page lacks is lost);
// answers FinishWithReport(report).
int SaveTextAndFinish(TToolDocument& doc, TMessageReport& report, const TArguments& args);

}  // namespace quiddoc::tool
