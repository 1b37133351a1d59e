#include "support/Unprivileged.h"

#include <grp.h>
#include <unistd.h>

#include "support/ChildProcess.h"

namespace quiddoc::testing {
namespace {

constexpr uid_t kNobody = 65534;

// Groups first: once the user id is dropped, they cannot be changed.
bool DropPrivileges() {
    return ::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0 && ::geteuid() != 0;
}

}  // namespace

int RunUnprivileged(const std::function<int()>& body) {
    return RunInChild([&] {
        if (::geteuid() == 0 && !DropPrivileges()) return kCannotRunAsNobody;
        return body();
    });
}

}  // namespace quiddoc::testing
