#include "support/ChildProcess.h"

#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

namespace quiddoc::testing {

namespace {

constexpr uid_t kNobody = 65534;

bool ApplyLimits(const TChildLimits& limits) {
    if (limits.FileSizeLimit >= 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const auto bytes = static_cast<rlim_t>(limits.FileSizeLimit);
        const rlimit limit{bytes, bytes};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return false;
    }
    if (limits.AsNobody && ::getuid() != kNobody) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) return false;
    }
    return true;
}

}  // namespace

int RunInChild(const std::function<int()>& body, const TChildLimits& limits) {
    const pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        int status = kChildWithoutLimits;
        if (ApplyLimits(limits)) {
            try {
                status = body();
            } catch (...) {
                status = kChildRaised;
            }
        }
        ::_exit(status);  // no exit handlers of the test program in the child
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

}  // namespace quiddoc::testing
