// Test helper for checks that permissions must bind: the superuser passes
// every permission check, so as root the check runs in a child process that
// has dropped to an unprivileged user first.
#pragma once

#include <functional>

namespace quiddoc::testing {

// Runs body and answers what it returns. Run by the superuser, body runs in a
// forked child as the user and group "nobody" (65534), without supplementary
// groups, and its return value comes back as the child's exit status: 0-99
// as body answered, 100 when dropping privileges failed, 101 when body threw,
// -1 when the child could not be started or did not exit normally. body must
// not use test assertions: it answers by its return value.
int RunUnprivileged(const std::function<int()>& body);

}  // namespace quiddoc::testing
