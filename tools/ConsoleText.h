// Unbuffered writes of whole texts to a file descriptor (help texts, error
// reports, the progress bar).
#pragma once

#include <string_view>

namespace quiddoc::tool {

// Writes all of text, retrying after interruptions; false when the
// descriptor refuses it.
bool WriteConsoleText(int fd, std::string_view text) noexcept;

}  // namespace quiddoc::tool
