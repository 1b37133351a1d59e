#include "tools/MessageReport.h"

#include <unistd.h>

#include "quiddoc/Document.h"
#include "tools/ConsoleText.h"
#include "tools/ExitStatus.h"

namespace quiddoc::tool {

TMessageReport::TMessageReport(TQuiddoc& doc, std::string sourceName, TkxMessageLevel threshold)
    : doc_(doc), sourceName_(std::move(sourceName)), threshold_(threshold) {
    doc_.OnMessage = [this](TObject*, TkxMessageLevel level, const std::string& text) { Add(level, text); };
}

TMessageReport::~TMessageReport() { doc_.OnMessage = nullptr; }

void TMessageReport::Add(TkxMessageLevel level, const std::string& text) {
    if (level < threshold_ || level > mlFailure) return;
    lines_ += sourceName_ + ": " + MessageLevelNames[level] + ": " + text + "\n";
    if (level >= mlWarning) findings_ = true;
}

}  // namespace quiddoc::tool

namespace quiddoc::tool {

int FinishWithReport(const TMessageReport& report) {
    WriteConsoleText(STDERR_FILENO, report.Lines());
    return report.HasFindings() ? exFindings : exSuccess;
}

}  // namespace quiddoc::tool
