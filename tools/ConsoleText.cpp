#include "tools/ConsoleText.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace quiddoc::tool {

bool WriteConsoleText(int fd, std::string_view text) noexcept {
    const char* data = text.data();
    size_t left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

bool ReaderHasGone(int fd) noexcept {
    // Writing ends of pipes and sockets poll as failed once nobody reads.
    pollfd state{fd, 0, 0};
    return ::poll(&state, 1, 0) == 1 && (state.revents & POLLERR) != 0;
}

}  // namespace quiddoc::tool
