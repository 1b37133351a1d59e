// printf-style formatting of message texts ("%s", "%d", "%lld").
#pragma once

#include <concepts>
#include <string>

namespace quiddoc {

#if defined(__GNUC__)
__attribute__((format(printf, 1, 2)))
#endif
std::string FormatText(const char* format, ...);

// A whole number of any width as the long long that "%lld" expects; anything
// but an integer is refused at compile time.
template <std::integral T>
constexpr long long AsNumber(T value) {
    return static_cast<long long>(value);
}

}  // namespace quiddoc
