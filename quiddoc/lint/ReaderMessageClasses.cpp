#include "quiddoc/lint/ReaderMessageClasses.h"

#include <iterator>

namespace quiddoc {

namespace {

constexpr TkxMessageClassRule kRules[] = {
    // The source and its encoding.
    {"unknown encoding", mcFindingUnlessUtf8, true},
    {"unsupported encoding (", mcFinding, false},
    {"BOM with encoding ", mcInformation, true},
    {"declaration with encoding ", mcInformation, true},
    {"stream terminated prematurely", mcFinding, true},
    // Markup the reader could not take as written.
    {"illegal tag (", mcFinding, true},
    {"unsupported tag (", mcFinding, true},
    {"illegal end tag (", mcFinding, true},
    {"illegal quote", mcFinding, true},
    {"quote char expected", mcFinding, true},
    {"begin and end tag mismatch", mcFinding, true},
    {"level mismatch between subnode", mcFinding, true},
    // What the reader did about a mismatch, reported beside the finding.
    {"moving node ", mcInformation, true},
    {"correctly closed node ", mcInformation, true},
    {"parent", mcHint, true},  // "parentN = ..., maybe \"x\" should be closed"
    // White space between attributes other than one space: valid XML.
    {"non-default chardata", mcHint, true},
    {"option DropCommentsOnParse", mcInformation, true},
    {"cannot set name on this type of element", mcHint, true},
    // Binary XML.
    {"coder name: ", mcInformation, true},
    {"total node count: ", mcInformation, true},
    {"loading binary version=", mcFinding, false},
    {"binary method not available", mcFinding, false},
    {"invalid string table entry", mcFinding, false},
    {"string table entry truncated", mcFinding, false},
    {"duplicate symbol!", mcFinding, false},
    {"string ID not found", mcFinding, false},
    {"symbol ID <= 0", mcFinding, false},
};

}  // namespace

std::span<const TkxMessageClassRule> MessageClassRules() { return kRules; }

TkxMessageClassRule RuleOfMessage(TkxMessageLevel level, std::string_view text) {
    for (const TkxMessageClassRule& rule : kRules)
        if (text.starts_with(rule.Start)) return rule;
    return {text, level >= mlWarning ? mcFinding : mcInformation, false};
}

}  // namespace quiddoc
