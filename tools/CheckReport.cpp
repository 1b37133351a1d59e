/*
 * Turns lint findings into the lines quiddoc check prints and tells whether any of them reaches
 * warning level. Findings are grouped by a key built from level, rule and text. Each group is
 * printed once, in the order its first finding appeared, with a count when it repeats.
 */
#include "tools/CheckReport.h"

#include <algorithm>
#include <unordered_map>

namespace quiddoc::tool {

namespace {

constexpr std::string_view kReaderRule = "reader";

std::string GroupKey(const TkxLintFinding& finding) {
    // A finding at level 2 with rule "reader" and text "x" gives the key "2reader\nx". The newline
    // keeps rule and text apart in the key.
    return std::string(1, static_cast<char>('0' + finding.Level)) + finding.Rule + '\n' + finding.Text;
}

}  // namespace

std::string CheckReportLines(const std::string& sourceName, const std::vector<TkxLintFinding>& findings) {
    // Each group holds a pointer into findings, which stays valid for the whole call because
    // findings is not changed here.
    std::vector<std::pair<const TkxLintFinding*, int64_t>> groups;  // first finding and count
    std::unordered_map<std::string, size_t> index;
    for (const TkxLintFinding& finding : findings) {
        const auto [it, added] = index.emplace(GroupKey(finding), groups.size());
        if (added) groups.push_back({&finding, 1});
        else ++groups[it->second].second;
    }
    std::string lines;
    for (const auto& [finding, count] : groups) {
        lines += sourceName + ":";
        // A negative Offset means the finding has no place, so the line and column are left out.
        if (finding->Offset >= 0) lines += std::to_string(finding->Line) + ":" + std::to_string(finding->Column) + ":";
        lines += std::string(" ") + MessageLevelNames[finding->Level] + ": " + finding->Text;
        // Findings of the tolerant reader carry the rule "reader" and get no bracketed rule.
        if (finding->Rule != kReaderRule) lines += " [" + finding->Rule + "]";
        if (count > 1) lines += " (" + std::to_string(count) + " times)";
        lines += "\n";
    }
    return lines;
}

bool HasFindings(const std::vector<TkxLintFinding>& findings) {
    return std::any_of(findings.begin(), findings.end(), [](const TkxLintFinding& f) { return f.Level >= mlWarning; });
}

}  // namespace quiddoc::tool
