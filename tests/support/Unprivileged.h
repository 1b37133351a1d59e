// Test helper for checks that permissions must bind: the superuser passes
// every permission check, so the check runs in a forked child that, when
// started by the superuser, drops to an unprivileged user first.
#pragma once

#include <functional>

namespace quiddoc::testing {

// RunUnprivileged's answer when the child could not drop its privileges.
constexpr int kCannotRunAsNobody = 100;

// Runs body in a forked child (RunInChild) and answers its exit status. Run
// by the superuser, the child first becomes the user and group "nobody"
// (65534) without supplementary groups; kCannotRunAsNobody when that fails.
// body must not use test assertions: it answers by its return value.
int RunUnprivileged(const std::function<int()>& body);

}  // namespace quiddoc::testing
