// Document option enumerations read across the library.
#pragma once

#include <cstdint>

#include "quiddoc/text/LineBreakStyle.h"

namespace quiddoc {

enum TkxWhitespaceMode : uint8_t { wmPlain = 0, wmIndented = 1, wmAsRead = 2 };
enum TkxClosingStyle : uint8_t { csUnset = 0, csEndTag = 1, csSelfClose = 2 };
enum TkxQuoteStyle : uint8_t { qsDouble = 0, qsSingle = 1 };

}  // namespace quiddoc
