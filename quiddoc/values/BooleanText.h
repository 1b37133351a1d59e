// Text forms of booleans.
#pragma once

#include <string>
#include <string_view>

namespace quiddoc {

// The written words: index 0 "false", index 1 "true".
extern const char* const BoolWords[2];

// "true" or "false".
std::string BoolText(bool value);

// A number (with "." as decimal separator) gives false for zero and true for
// any other value; else "true" / "false" in any letter case. Anything else,
// the empty text included, is no boolean.
bool TryReadBool(std::string_view text, bool& value);

// As TryReadBool; raises EConvertError "'<text>' is not a valid boolean value".
bool ReadBool(std::string_view text);

}  // namespace quiddoc
