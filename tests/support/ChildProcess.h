// Test helper: runs a piece of a test in a forked child, where a limit that
// would be unsafe in the test process itself can be set: a file size limit
// standing in for a full disk.
#pragma once

#include <cstdint>
#include <functional>

namespace quiddoc::testing {

// Exit status of a child whose body raised an exception.
constexpr int kChildRaised = 125;
// Exit status of a child that could not set its limit.
constexpr int kChildWithoutLimit = 126;

// Forks, runs body in the child and leaves with its answer as the exit status
// (kChildRaised when it raises). Answers the exit status, or -1 when the
// child did not exit normally. body must not use test assertions.
int RunInChild(const std::function<int()>& body);

// RunInChild with every file of the child limited to limit bytes
// (RLIMIT_FSIZE, with SIGXFSZ ignored, so a write beyond it fails with EFBIG).
int RunWithFileSizeLimit(int64_t limit, const std::function<int()>& body);

// For a body run in a child: 1 when body raises an exception of class E, 0
// when it returns; other exceptions pass (kChildRaised).
template <class E, class Body>
int RaisesIn(Body&& body) {
    try {
        body();
        return 0;
    } catch (const E&) {
        return 1;
    }
}

}  // namespace quiddoc::testing
