/*
 * Runs a test body in a forked child, so process-wide limits never reach the test process. The
 * parent waits for the child and decodes the body's int answer from its exit status.
 */
#include "support/ChildProcess.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace quiddoc::testing {

namespace {

int RunGuarded(const std::function<int()>& body) {
    try {
        return body();
    } catch (...) {
        // An exception cannot cross the process boundary, so any exception becomes the reserved
        // status.
        return kChildRaised;
    }
}

}  // namespace

int RunInChild(const std::function<int()>& body) {
    const pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) ::_exit(RunGuarded(body));  // no exit handlers of the test program in the child
    int status = 0;
    // The wait is retried when a signal interrupts it. Any other error gives -1.
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    // WEXITSTATUS keeps only the low 8 bits, so a body answering 256 reads back as 0.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int RunWithFileSizeLimit(int64_t limit, const std::function<int()>& body) {
    return RunInChild([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        const auto bytes = static_cast<rlim_t>(limit);
        const rlimit fileSize{bytes, bytes};
        if (::setrlimit(RLIMIT_FSIZE, &fileSize) != 0) return kChildWithoutLimit;
        return body();
    });
}

}  // namespace quiddoc::testing
