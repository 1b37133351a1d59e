// What each message of the tolerant reader means to someone checking a
// document: a finding (the document has a fault the reader worked around),
// information about how it was read, or a hint about its style. One table
// holds the decision for every message the reader and the binary loader emit.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "kxDebug/kxDebug.h"

namespace quiddoc {

enum TkxMessageClass : uint8_t {
    mcFinding,
    mcInformation,
    mcHint,
    // "unknown encoding": the source had neither byte-order mark nor
    // declaration and was read as UTF-8, which is right when it is UTF-8.
    mcFindingUnlessUtf8,
};

struct TkxMessageClassRule {
    std::string_view Start;  // the message text starts so
    TkxMessageClass Class;
    // The strict check finds the fault behind the message in the text
    // itself, so the message adds nothing there.
    bool SeenByRules;
};

std::span<const TkxMessageClassRule> MessageClassRules();

// The rule for a message by its text; a message the table does not know is a
// finding at warning level and above, information below, unseen by the rules.
TkxMessageClassRule RuleOfMessage(TkxMessageLevel level, std::string_view text);

}  // namespace quiddoc
