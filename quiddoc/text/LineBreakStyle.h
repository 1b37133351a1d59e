// The line end that stored LF line ends expand to on the way out.
#pragma once

#include <cstdint>

namespace quiddoc {

enum TkxLineBreakStyle : uint8_t { lbLF = 0, lbCRLF = 1, lbCR = 2 };

}  // namespace quiddoc
