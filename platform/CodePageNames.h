// iconv converter names for code page numbers.
#pragma once

#include <cstdint>
#include <span>

namespace quiddoc {

// iconv names to try, in order, for a code page; empty when none is known.
std::span<const char* const> IconvNameCandidates(int32_t codePage) noexcept;

}  // namespace quiddoc
