// Case-insensitive comparison of byte strings: ASCII letters fold to lower
// case, every other byte compares by its unsigned value.
#pragma once

#include <string_view>

namespace quiddoc {

// < 0 when a sorts first, 0 when equal ignoring ASCII case, > 0 otherwise.
int CompareTextNoCase(std::string_view a, std::string_view b) noexcept;

inline bool SameTextNoCase(std::string_view a, std::string_view b) noexcept {
    return a.size() == b.size() && CompareTextNoCase(a, b) == 0;
}

}  // namespace quiddoc
