// Collects the messages of a document at or above a threshold (which a
// command may change between loading and saving) and renders them as lines
// "SOURCE:LINE:COL: LEVEL: TEXT", or "SOURCE: LEVEL: TEXT" for a message that
// names no place. LINE and COL count from 1 (the library counts lines from 0
// and places in bytes). Repeated messages (same level and text, places aside)
// make one line, at the first place, ending "(N times)".
//
// A source without a signature or declaration draws the library's warning
// "unknown encoding"; when the source is valid UTF-8, which is what it is
// then read as, the report keeps that message at info level.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "kxDebug/kxDebug.h"
#include "tools/SourceRereading.h"
#include "tools/ToolDocument.h"

namespace quiddoc::tool {

class TMessageReport {
public:
    // Becomes doc's OnMessage and OnSourceLoaded handler until destroyed.
    TMessageReport(TToolDocument& doc, std::string sourceName, TkxMessageLevel threshold);
    ~TMessageReport();
    TMessageReport(const TMessageReport&) = delete;
    TMessageReport& operator=(const TMessageReport&) = delete;

    void SetThreshold(TkxMessageLevel threshold) { threshold_ = threshold; }
    // Adds a message as if the document had emitted it.
    void Add(TkxMessageLevel level, const std::string& text);

    std::string Lines() const;
    // A message at warning or failure level was kept.
    bool HasFindings() const;

private:
    struct TGroup {
        TkxMessageLevel Level;
        std::string Text;       // without the place
        std::string FirstText;  // the first message as emitted
        std::optional<int64_t> Pos;  // of the first message
        std::optional<TTextLocation> Location;
        int64_t Count = 1;
        bool Shown = true;
    };

    // With the source at hand: places of the messages, and the UTF-8 check.
    void SourceLoaded(TStream& source);
    TGroup* FindGroup(TkxMessageLevel level, const std::string& text);

    TToolDocument& doc_;
    std::string sourceName_;
    TkxMessageLevel threshold_;
    std::vector<TGroup> groups_;  // in the order of their first message
    std::unordered_map<std::string, size_t> groupIndex_;
};

// Writes the report's lines to standard error; exFindings when the report has
// findings, exSuccess otherwise.
int FinishWithReport(const TMessageReport& report);

}  // namespace quiddoc::tool
