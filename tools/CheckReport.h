// The lines of quiddoc check: "SOURCE:LINE:COL: LEVEL: TEXT", or
// "SOURCE: LEVEL: TEXT" for a finding without a place; a strict finding ends
// with its rule in brackets. A finding repeated (same level, rule and text,
// another place) makes one line, at its first place, ending "(N times)".
#pragma once

#include <string>
#include <vector>

#include "quiddoc/lint/Lint.h"

namespace quiddoc::tool {

std::string CheckReportLines(const std::string& sourceName, const std::vector<TkxLintFinding>& findings);

// A finding at warning or failure level is among them.
bool HasFindings(const std::vector<TkxLintFinding>& findings);

}  // namespace quiddoc::tool
