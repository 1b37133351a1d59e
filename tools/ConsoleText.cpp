#include "tools/ConsoleText.h"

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

}  // namespace quiddoc::tool
