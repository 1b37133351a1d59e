// Test helper for parameterised suites: case names built from the case's own
// text, so they read well in test listings and stay the same from build to
// build (ctest -R can select them).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quiddoc::testing {

// "<index>_<words>": the runs of letters and digits of text joined by "_",
// cut to about 40 characters. The index keeps two cases with the same text
// apart.
std::string ReadableParamName(std::size_t index, std::string_view text);

}  // namespace quiddoc::testing
