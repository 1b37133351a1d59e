// Text forms of floating-point values: a limited number of significant
// digits on writing, "." as the decimal separator whatever the locale.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quiddoc {

// PowersOfTen[n] is 10 to the power n; rows 1 to 9 serve as digit limits.
extern const int64_t PowersOfTen[10];

// value with digits significant digits (1 to 9), trailing fraction zeros
// dropped, no "0" before a leading ".", and with an exponent ("E-3", "E8")
// when exponentAllowed and the point would sit far outside the digits.
// Infinities give "INF" / "-INF", not-a-number "NAN".
// Raises EQuiddocError "significant digits out of range" for other digits.
std::string FormatFloatText(int digits, bool exponentAllowed, double value);

// Optional spaces, optional sign, digits with an optional "." and fraction,
// an optional exponent, optional spaces, nothing else. No "INF" or "NAN".
bool TryReadDecimalNumber(std::string_view text, double& value);

// A decimal number as above, or "INF" / "NAN" (any letter case, optional
// sign and surrounding spaces).
bool TryReadFloat(std::string_view text, double& value);

// As TryReadFloat; raises EConvertError
// "'<text>' is not a valid floating point value" when it fails.
double ReadFloat(std::string_view text);

}  // namespace quiddoc
