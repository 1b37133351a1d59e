// Collects the messages of a document as lines "SOURCE: LEVEL: TEXT" (LEVEL
// is the level's display name), keeping those at or above a threshold that
// the command may change between loading and saving.
#pragma once

#include <string>

#include "kxDebug/kxDebug.h"

namespace quiddoc {
class TQuiddoc;
}

namespace quiddoc::tool {

class TMessageReport {
public:
    // Becomes doc's OnMessage handler until destroyed.
    TMessageReport(TQuiddoc& doc, std::string sourceName, TkxMessageLevel threshold);
    ~TMessageReport();
    TMessageReport(const TMessageReport&) = delete;
    TMessageReport& operator=(const TMessageReport&) = delete;

    void SetThreshold(TkxMessageLevel threshold) { threshold_ = threshold; }
    // Adds a line as if the document had emitted it.
    void Add(TkxMessageLevel level, const std::string& text);

    const std::string& Lines() const { return lines_; }
    // A line at warning or failure level was kept.
    bool HasFindings() const { return findings_; }

private:
    TQuiddoc& doc_;
    std::string sourceName_;
    TkxMessageLevel threshold_;
    std::string lines_;
    bool findings_ = false;
};

}  // namespace quiddoc::tool

namespace quiddoc::tool {

// Writes the report's lines to standard error; exFindings when the report has
// findings, exSuccess otherwise.
int FinishWithReport(const TMessageReport& report);

}  // namespace quiddoc::tool
