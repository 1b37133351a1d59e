/*
 * Writes integers in decimal or in "$" hexadecimal. All reading goes through TryReadIntegerBits,
 * which builds the magnitude as unsigned 64 bits against a limit that depends on the base and
 * width. It then applies the sign by wrap-around and masks the result to the width. TryReadInt and
 * TryReadInt64 reinterpret those bits as signed, and ReadInt and ReadInt64 turn a failure into
 * EConvertError.
 */
#include "quiddoc/values/IntegerText.h"

#include "platform/Exceptions.h"
#include "platform/Format.h"

namespace quiddoc {

namespace {

// Answers -1 for a non-digit or for a digit not below base, so 'a' fails in base 10.
int DigitValue(char c, int base) {
    int v = -1;
    if (c >= '0' && c <= '9') v = c - '0';
    else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
    return v < base ? v : -1;
}

// Reads an integer of the given width (32 or 64 bits) into the low bits of
// result, sign applied with wrap-around.
bool TryReadIntegerBits(std::string_view text, int bits, uint64_t& result) {
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    int base = 10;
    if (i < text.size() && text[i] == '$') {
        base = 16;
        i += 1;
    } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    } else if (i < text.size() && (text[i] == 'x' || text[i] == 'X')) {
        base = 16;
        i += 1;
    }
    // Nothing left after the sign or prefix fails, so "", "-", "$" and "0x" are rejected. Trailing
    // spaces are not skipped; the digit loop rejects them.
    if (i == text.size()) return false;

    const uint64_t unsignedMax = bits == 64 ? UINT64_MAX : (uint64_t{1} << bits) - 1;
    const uint64_t signedMax = unsignedMax >> 1;
    // For 32 bits the decimal limit is 2147483647, or 2147483648 when negative. The hex limit is
    // 4294967295, so "$FFFFFFFF" reads as -1.
    const uint64_t limit = base == 16 ? unsignedMax : signedMax + (negative ? 1 : 0);
    uint64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        int d = DigitValue(text[i], base);
        if (d < 0) return false;
        // The bound is checked before multiplying, so nothing wraps. For example, with limit
        // 2147483647, magnitude 214748364 followed by digit 8 gives 214748364 > 214748363, which
        // fails.
        if (magnitude > (limit - static_cast<uint64_t>(d)) / static_cast<uint64_t>(base)) return false;
        magnitude = magnitude * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
    }
    // A negative hex text wraps: "-$1" gives all ones, which is -1, and "-$FFFFFFFF" gives 1.
    result = (negative ? 0 - magnitude : magnitude) & unsignedMax;
    return true;
}

[[noreturn]] void FailInteger(std::string_view text) {
    throw EConvertError("'" + std::string(text) + "' is not a valid integer value");
}

}  // namespace

std::string IntText(int32_t value) { return std::to_string(value); }

std::string Int64Text(int64_t value) { return std::to_string(value); }

std::string HexText(int32_t value, int digits) {
    // The "*" takes the minimum width from digits; 0 pads nothing.
    if (digits < 0 || digits > 32) digits = 0;
    return FormatText("$%0*X", digits, static_cast<unsigned>(static_cast<uint32_t>(value)));
}

bool TryReadInt(std::string_view text, int32_t& value) {
    uint64_t bits = 0;
    if (!TryReadIntegerBits(text, 32, bits)) return false;
    value = static_cast<int32_t>(static_cast<uint32_t>(bits));
    return true;
}

bool TryReadInt64(std::string_view text, int64_t& value) {
    uint64_t bits = 0;
    if (!TryReadIntegerBits(text, 64, bits)) return false;
    value = static_cast<int64_t>(bits);
    return true;
}

int32_t ReadInt(std::string_view text) {
    int32_t value = 0;
    if (!TryReadInt(text, value)) FailInteger(text);
    return value;
}

int64_t ReadInt64(std::string_view text) {
    int64_t value = 0;
    if (!TryReadInt64(text, value)) FailInteger(text);
    return value;
}

}  // namespace quiddoc
