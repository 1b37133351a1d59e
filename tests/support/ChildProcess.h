// Test helper: runs a piece of a test in a forked child under limits that
// would be unsafe in the test process itself (a file size limit standing in
// for a full disk, the rights of an unprivileged user).
#pragma once

#include <cstdint>
#include <functional>

namespace quiddoc::testing {

struct TChildLimits {
    // Bytes that any file may reach (RLIMIT_FSIZE, with SIGXFSZ ignored so a
    // write beyond it fails with EFBIG); negative: no limit.
    int64_t FileSizeLimit = -1;
    // Run as the user and group nobody (65534).
    bool AsNobody = false;
};

// Exit status of a child whose body raised an exception.
constexpr int kChildRaised = 125;
// Exit status of a child that could not take on its limits.
constexpr int kChildWithoutLimits = 126;

// Forks, applies limits in the child, runs body there and leaves with its
// answer as the exit status (kChildRaised when it raises). Answers the exit
// status, or -1 when the child did not exit normally.
int RunInChild(const std::function<int()>& body, const TChildLimits& limits = {});

// For a body run through RunInChild: 1 when body raises an exception of
// class E, 0 when it returns; other exceptions pass (kChildRaised).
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
