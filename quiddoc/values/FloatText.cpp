/*
 * Converts doubles to and from text with "." as the separator. FormatFloatText scales the value
 * until its significant digits form an integer n below 10^digits, rounds it, drops trailing
 * fraction zeros, and places the point with WithDecimalPoint. It switches to an exponent when the
 * point lies far outside the digits. Reading goes through TryReadDecimalNumber, which trims,
 * checks the syntax strictly, then calls strtod_l and refuses overflow. When that fails,
 * TryReadFloat falls back to the INF and NAN words, and ReadFloat turns any failure into
 * EConvertError.
 */
#include "quiddoc/values/FloatText.h"

#include <locale.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/Exceptions.h"
#include "platform/TextCompare.h"

namespace quiddoc {

const int64_t PowersOfTen[10] = {1,      10,      100,      1000,      10000,
                                 100000, 1000000, 10000000, 100000000, 1000000000};

namespace {

std::string_view TrimSpaces(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

size_t SkipDigits(std::string_view text, size_t i) {
    while (i < text.size() && IsDigit(text[i])) ++i;
    return i;
}

// At least one mantissa digit is needed on either side of the point, so "5." and ".5" pass while
// "." and "+" fail. An "e" must be followed by at least one digit. Spaces are not accepted here;
// the caller trims them first.
bool IsDecimalNumberSyntax(std::string_view text) {
    size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    size_t start = i;
    i = SkipDigits(text, i);
    size_t mantissaDigits = i - start;
    if (i < text.size() && text[i] == '.') {
        size_t fractionStart = ++i;
        i = SkipDigits(text, i);
        mantissaDigits += i - fractionStart;
    }
    if (mantissaDigits == 0) return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        size_t exponentStart = i;
        i = SkipDigits(text, i);
        if (i == exponentStart) return false;
    }
    return i == text.size();
}

// strtod under the "C" locale, so "." is the separator whatever the program's
// locale says.
double StrToDoubleC(const std::string& text, bool& overflow) {
    // The locale is made once, on the first call, and shared by later calls. errno is cleared so
    // that an ERANGE left over from earlier is not taken for this call's.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t{});
    errno = 0;
    double value = strtod_l(text.c_str(), nullptr, cLocale);
    // ERANGE with a finite result is underflow, which is accepted and gives a value at or near
    // zero; only an infinite result counts as overflow.
    overflow = errno == ERANGE && std::isinf(value);
    return value;
}

bool TryReadSpecialWord(std::string_view text, double& value) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (SameTextNoCase(text, "INF")) {
        value = negative ? -std::numeric_limits<double>::infinity()
                         : std::numeric_limits<double>::infinity();
        return true;
    }
    if (SameTextNoCase(text, "NAN")) {
        value = std::numeric_limits<double>::quiet_NaN();
        return true;
    }
    return false;
}

// digitText with the decimal point after its first `point` digits: zeros
// pad up to a point outside the digits, ".5" has no leading zero, and a point
// at the end is left out. Built front to back in one string.
std::string WithDecimalPoint(const std::string& digitText, int point) {
    const size_t length = digitText.size();
    std::string text;
    if (point <= 0) {
        const size_t zeros = static_cast<size_t>(-static_cast<int64_t>(point));
        text.reserve(1 + zeros + length);
        text += '.';
        text.append(zeros, '0');
        text += digitText;
    } else if (static_cast<size_t>(point) >= length) {
        text.reserve(static_cast<size_t>(point));
        text += digitText;
        text.append(static_cast<size_t>(point) - length, '0');
    } else {
        text.reserve(length + 1);
        text.append(digitText, 0, static_cast<size_t>(point));
        text += '.';
        text.append(digitText, static_cast<size_t>(point), std::string::npos);
    }
    return text;
}

}  // namespace

std::string FormatFloatText(int digits, bool exponentAllowed, double value) {
    if (digits < 1 || digits > 9) throw EQuiddocError("significant digits out of range");
    // NaN, zero (including negative zero) and infinity are caught before scaling, because the
    // loops below would never end for 0 or infinity.
    if (std::isnan(value)) return "NAN";
    if (value == 0) return "0";
    std::string sign;
    double x = value;
    if (x < 0) {
        sign = "-";
        x = -x;
    }
    if (std::isinf(x)) return sign + "INF";

    // For 12345678 with 3 digits: b is 1000, the second loop divides five times to 123.45678 with
    // point 8, and n is 123.
    const int64_t b = PowersOfTen[digits];
    int point = digits;
    while (x < static_cast<double>(b / 10)) {
        x *= 10;
        --point;
    }
    while (x >= static_cast<double>(b)) {
        x *= 0.1;
        ++point;
    }
    int64_t n = static_cast<int64_t>(std::nearbyint(x));  // ties to even
    // Rounding can carry into an extra digit: 9.9996 with 3 digits scales to 999.96 and rounds to
    // 1000, which becomes 100 with point 2.
    if (n == b) {
        n /= 10;
        ++point;
    }
    // Zeros are dropped only while they lie after the point; integer zeros stay, so 100 with point
    // 2 becomes "10" and not "1".
    while (n % 10 == 0 && digits > point) {
        n /= 10;
        --digits;
    }
    int exponent = 0;
    // For the 12345678 case, point 8 exceeds 3+2, so it is written as "1.23E7". For 0.0123 the
    // point is -1, so the result stays ".0123".
    if (exponentAllowed && (point < -1 || point > digits + 2)) {
        exponent = point - 1;
        point = 1;
    }
    std::string result = sign;
    result += WithDecimalPoint(std::to_string(n), point);
    if (exponent != 0) {
        result += 'E';
        result += std::to_string(exponent);
    }
    return result;
}

// value is left unchanged when this returns false.
bool TryReadDecimalNumber(std::string_view text, double& value) {
    text = TrimSpaces(text);
    if (!IsDecimalNumberSyntax(text)) return false;
    bool overflow = false;
    double parsed = StrToDoubleC(std::string(text), overflow);
    if (overflow) return false;
    value = parsed;
    return true;
}

bool TryReadFloat(std::string_view text, double& value) {
    // A sign is read before the word, but "-NAN" still gives a plain quiet NaN.
    return TryReadDecimalNumber(text, value) || TryReadSpecialWord(TrimSpaces(text), value);
}

double ReadFloat(std::string_view text) {
    double value = 0;
    if (!TryReadFloat(text, value))
        throw EConvertError("'" + std::string(text) + "' is not a valid floating point value");
    return value;
}

}  // namespace quiddoc
