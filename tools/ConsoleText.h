// Unbuffered writes of whole texts to a file descriptor (help texts, error
// reports, the progress bar), and whether anyone still reads them.
#pragma once

#include <string_view>

namespace quiddoc::tool {

// Writes all of text, retrying after interruptions; false when the
// descriptor refuses it.
bool WriteConsoleText(int fd, std::string_view text) noexcept;

// fd is a pipe or socket whose reading end has been closed (the reader went
// away, as "quiddoc ... | head" does).
bool ReaderHasGone(int fd) noexcept;

}  // namespace quiddoc::tool
