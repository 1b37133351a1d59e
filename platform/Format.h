// printf-style formatting of message texts ("%s", "%d", "%lld").
#pragma once

#include <string>

namespace quiddoc {

#if defined(__GNUC__)
__attribute__((format(printf, 1, 2)))
#endif
std::string FormatText(const char* format, ...);

}  // namespace quiddoc
