// Text forms of integers: plain decimal on writing; decimal or hexadecimal
// ("$", "0x", "0X", "x", "X" prefixes) on reading.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quiddoc {

// Decimal text: "-" for negative values, no "+", no leading zeros.
std::string IntText(int32_t value);
std::string Int64Text(int64_t value);

// "$" and the 32-bit two's complement of value in upper-case hexadecimal,
// padded with "0" to at least digits characters (digits outside 0..32 count
// as 0): 255 with 4 digits gives "$00FF", -1 gives "$FFFFFFFF".
std::string HexText(int32_t value, int digits);

// Optional leading spaces, optional sign, then decimal digits or a hex prefix
// and hex digits; nothing may follow. A decimal value must fit the signed
// width; a hexadecimal one the unsigned width, taken as two's complement.
bool TryReadInt(std::string_view text, int32_t& value);
bool TryReadInt64(std::string_view text, int64_t& value);

// As above; a text that is no integer raises EConvertError
// "'<text>' is not a valid integer value".
int32_t ReadInt(std::string_view text);
int64_t ReadInt64(std::string_view text);

}  // namespace quiddoc
