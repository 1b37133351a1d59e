#include "support/Unprivileged.h"

#include <errno.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quiddoc::testing {
namespace {

constexpr uid_t kNobody = 65534;
constexpr int kDropFailed = 100;
constexpr int kBodyThrew = 101;

int RunGuarded(const std::function<int()>& body) {
    try {
        return body();
    } catch (...) {
        return kBodyThrew;
    }
}

}  // namespace

int RunUnprivileged(const std::function<int()>& body) {
    if (::geteuid() != 0) return RunGuarded(body);
    const pid_t child = ::fork();
    if (child < 0) return -1;
    if (child == 0) {
        // Groups first: once the user id is dropped, they cannot be changed.
        if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0 ||
            ::geteuid() == 0)
            ::_exit(kDropFailed);
        ::_exit(RunGuarded(body));
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0)
        if (errno != EINTR) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace quiddoc::testing
