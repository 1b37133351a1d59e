// Exit statuses of the quiddoc tool.
#pragma once

namespace quiddoc::tool {

enum TExitStatus : int {
    exSuccess = 0,
    exFindings = 1,      // messages at warning or failure level were reported
    exUsageOrInOut = 2,  // bad command line, unreadable input, unwritable output
};

}  // namespace quiddoc::tool
