/*
 * Groups the document's messages by level and by their text without the place, then fills in line
 * and column once the source can be read again, and renders the groups as report lines. The
 * constructor routes the document's OnMessage to Add and its OnSourceLoaded to SourceLoaded; the
 * destructor clears both so the document does not call into a destroyed report. groups_ keeps the
 * groups in the order of their first message, and groupIndex_ maps each level-and-text key to its
 * index in groups_. Groups added after SourceLoaded keep no location and show the library's own
 * wording.
 */
#include "tools/MessageReport.h"

#include <unistd.h>

#include <algorithm>

#include "tools/ConsoleText.h"
#include "tools/ExitStatus.h"
#include "tools/MessagePosition.h"

namespace quiddoc::tool {

namespace {

// Compared whole against a message's text once its place is split off.
constexpr std::string_view kUnknownEncoding = "unknown encoding";

// One character made from the level, then the text: the same text at two levels makes two keys, so
// two groups.
std::string GroupKey(TkxMessageLevel level, const std::string& text) {
    return std::string(1, static_cast<char>('0' + level)) + text;
}

}  // namespace

TMessageReport::TMessageReport(TToolDocument& doc, std::string sourceName, TkxMessageLevel threshold)
    : doc_(doc), sourceName_(std::move(sourceName)), threshold_(threshold) {
    doc_.OnMessage = [this](TObject*, TkxMessageLevel level, const std::string& text) { Add(level, text); };
    doc_.OnSourceLoaded = [this](TStream& source) { SourceLoaded(source); };
}

TMessageReport::~TMessageReport() {
    doc_.OnMessage = nullptr;
    doc_.OnSourceLoaded = nullptr;
}

// The pointer goes into groups_ and holds only until the next push_back there.
TMessageReport::TGroup* TMessageReport::FindGroup(TkxMessageLevel level, const std::string& text) {
    const auto it = groupIndex_.find(GroupKey(level, text));
    return it == groupIndex_.end() ? nullptr : &groups_[it->second];
}

// The threshold filters at arrival, so a later SetThreshold does not drop groups already kept. A
// repeat only raises Count: Pos and FirstText stay those of the first message.
void TMessageReport::Add(TkxMessageLevel level, const std::string& text) {
    if (level < threshold_ || level > mlFailure) return;
    TPositionedText message = SplitPosition(text);
    if (TGroup* group = FindGroup(level, message.Text)) {
        ++group->Count;
        return;
    }
    groupIndex_.emplace(GroupKey(level, message.Text), groups_.size());
    groups_.push_back({level, std::move(message.Text), text, message.Pos, std::nullopt});
}

// Positions are sorted and made unique because RereadSource wants them ascending; lower_bound then
// finds each group's entry. Example: Pos 40, 12, 40 give positions {12, 40}, and both groups at 40
// take Locations[1].
void TMessageReport::SourceLoaded(TStream& source) {
    if (doc_.LoadedBinaryForm()) return;
    std::vector<int64_t> positions;
    for (const TGroup& group : groups_)
        if (group.Pos && !group.Location) positions.push_back(*group.Pos);
    TGroup* unknownEncoding = FindGroup(mlWarning, std::string(kUnknownEncoding));
    if (positions.empty() && !unknownEncoding) return;

    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    const TSourceFacts facts = RereadSource(source, doc_, positions);
    for (TGroup& group : groups_) {
        if (!group.Pos || group.Location) continue;
        const size_t at = std::lower_bound(positions.begin(), positions.end(), *group.Pos) - positions.begin();
        group.Location = facts.Locations[at];
    }
    // The key moves from warning to info so that later messages with this text at info level join
    // this group. Shown becomes false when the threshold is above info.
    if (unknownEncoding && facts.ValidUtf8) {
        const size_t index = groupIndex_[GroupKey(mlWarning, unknownEncoding->Text)];
        groupIndex_.erase(GroupKey(mlWarning, unknownEncoding->Text));
        groupIndex_.emplace(GroupKey(mlInfo, unknownEncoding->Text), index);
        unknownEncoding->Level = mlInfo;
        unknownEncoding->Shown = mlInfo >= threshold_;
    }
}

std::string TMessageReport::Lines() const {
    std::string lines;
    for (const TGroup& group : groups_) {
        if (!group.Shown) continue;
        lines += sourceName_ + ":";
        if (group.Location)
            lines += std::to_string(group.Location->Line) + ":" + std::to_string(group.Location->Column) + ":";
        // Without the source at hand, the place stays in the library's words.
        lines += std::string(" ") + MessageLevelNames[group.Level] + ": " +
                 (group.Pos && !group.Location ? group.FirstText : group.Text);
        // Count counts every message in the group, the first included.
        if (group.Count > 1) lines += " (" + std::to_string(group.Count) + " times)";
        lines += "\n";
    }
    return lines;
}

bool TMessageReport::HasFindings() const {
    return std::any_of(groups_.begin(), groups_.end(), [](const TGroup& g) { return g.Shown && g.Level >= mlWarning; });
}

int FinishWithReport(const TMessageReport& report) {
    WriteConsoleText(STDERR_FILENO, report.Lines());
    return report.HasFindings() ? exFindings : exSuccess;
}

}  // namespace quiddoc::tool
