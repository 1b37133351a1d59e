// Exit statuses of the quiddoc tool.
#pragma once

namespace quiddoc::tool {

enum TExitStatus : int {
    exSuccess = 0,
    exFindings = 1,      // messages at warning or failure level were reported
    exUsageOrInOut = 2,  // bad command line, unreadable input, unwritable output
    // Standard output's reader went away (a pipe closed early): the status a
    // shell gives a program that a broken pipe ended, without a message.
    exReaderGone = 141,
};

}  // namespace quiddoc::tool
