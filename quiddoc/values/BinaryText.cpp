/*
 * Converts binary data to and from base64 and hex text. Base64Encode packs each group of three
 * bytes into 24 bits and writes four six-bit digits, using '=' for bytes that are missing.
 * Base64DecodedSize derives the byte count from a padded payload, and Base64DecodeInto checks the
 * whole payload before it writes a byte. Callers use RemoveWhitespace and BreakLines as separate
 * steps around these. Hex decoding reads digit pairs and stops quietly at the first bad pair.
 */
#include "quiddoc/values/BinaryText.h"

#include <array>

#include "platform/Exceptions.h"

namespace quiddoc {

const char Base64Alphabet[65] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

namespace {

constexpr char PadChar = '=';

// Digit value of every byte, -1 outside the alphabet.
const std::array<int8_t, 256>& Base64DigitValues() {
    // The table is built once, on the first call.
    static const std::array<int8_t, 256> table = [] {
        std::array<int8_t, 256> t{};
        t.fill(-1);
        for (int i = 0; i < 64; ++i) t[static_cast<unsigned char>(Base64Alphabet[i])] = static_cast<int8_t>(i);
        return t;
    }();
    return table;
}

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Both a base64 length that is not a multiple of 4 and an odd hex count end here.
[[noreturn]] void FailStreamLength() { throw EFilerError("error while calculating streamlength"); }

// Number of trailing "=" (0 to 2) that stand for zero digits.
size_t TrailingPads(std::string_view payload) {
    size_t pads = 0;
    while (pads < 2 && pads < payload.size() && payload[payload.size() - 1 - pads] == PadChar) ++pads;
    return pads;
}

}  // namespace

std::string Base64Encode(const void* data, size_t count) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::string text;
    text.reserve((count + 2) / 3 * 4);
    for (size_t i = 0; i < count; i += 3) {
        // Example: the bytes 0x4D 0x61 make the group 0x4D6100. Its digits are 19, 22 and 4, and
        // with one pad the text is "TWE=".
        size_t groupSize = count - i < 3 ? count - i : 3;
        uint32_t group = uint32_t{bytes[i]} << 16;
        if (groupSize > 1) group |= uint32_t{bytes[i + 1]} << 8;
        if (groupSize > 2) group |= bytes[i + 2];
        text += Base64Alphabet[(group >> 18) & 63];
        text += Base64Alphabet[(group >> 12) & 63];
        text += groupSize > 1 ? Base64Alphabet[(group >> 6) & 63] : PadChar;
        text += groupSize > 2 ? Base64Alphabet[group & 63] : PadChar;
    }
    return text;
}

std::string RemoveWhitespace(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (char c : text)
        if (c != '\t' && c != '\n' && c != '\r' && c != ' ') result += c;
    return result;
}

std::string BreakLines(std::string_view text, std::string_view separator, int length) {
    if (separator.empty() || length <= 0) return std::string(text);
    const size_t step = static_cast<size_t>(length);
    std::string result;
    // The number of separators is ceil(size / step) + 1, which never exceeds size / step + 2.
    result.reserve(text.size() + (text.size() / step + 2) * separator.size());
    for (size_t i = 0; i < text.size(); i += step) {
        // Example: "abcdef" with separator "\n" and length 4 gives "\nabcd\nef\n".
        result += separator;
        result += text.substr(i, step);
    }
    result += separator;
    return result;
}

int64_t Base64DecodedSize(std::string_view payload) {
    if (payload.size() % 4 != 0) FailStreamLength();
    // Example: "TWE=" gives 4 / 4 * 3 - 1 = 2 bytes.
    return static_cast<int64_t>(payload.size() / 4 * 3 - TrailingPads(payload));
}

void Base64DecodeInto(std::string_view payload, void* buffer, int64_t count) {
    if (count <= 0) return;
    const size_t groups = payload.size() / 4;
    // The check counts three bytes for every group of four characters; padding is not subtracted
    // here.
    if (static_cast<uint64_t>(groups) * 3 < static_cast<uint64_t>(count))
        throw EFilerError("missing data in binary stream");

    const auto& digits = Base64DigitValues();
    // Pad characters are left out of the check; they are read as zero digits when the groups are
    // built below.
    const size_t digitEnd = payload.size() - TrailingPads(payload);
    for (size_t i = 0; i < digitEnd; ++i)
        if (digits[static_cast<unsigned char>(payload[i])] < 0)
            throw EFilerError("invalid character in base64 data");

    auto* out = static_cast<unsigned char*>(buffer);
    const size_t wanted = static_cast<size_t>(count);
    size_t written = 0;
    // Decoding stops as soon as count bytes are written, so a smaller count leaves later groups
    // unread.
    for (size_t g = 0; g < groups && written < wanted; ++g) {
        uint32_t group = 0;
        for (size_t k = 0; k < 4; ++k) {
            size_t pos = g * 4 + k;
            uint32_t digit = pos < digitEnd ? static_cast<uint32_t>(digits[static_cast<unsigned char>(payload[pos])]) : 0;
            group = (group << 6) | digit;
        }
        // The three bytes of a group go out high byte first.
        for (int shift = 16; shift >= 0 && written < wanted; shift -= 8)
            out[written++] = static_cast<unsigned char>(group >> shift);
    }
}

void HexDecodeInto(std::string_view payload, void* buffer, int64_t count) {
    if (count <= 0) return;
    if (count % 2 != 0) FailStreamLength();
    auto* out = static_cast<unsigned char*>(buffer);
    for (size_t i = 0; i < static_cast<size_t>(count); ++i) {
        // If the payload runs out, the function returns and the rest of buffer is left untouched.
        if (2 * i + 1 >= payload.size()) return;
        int high = HexDigitValue(payload[2 * i]);
        int low = HexDigitValue(payload[2 * i + 1]);
        if (high < 0 || low < 0) return;
        // Example: "4f" gives high 4 and low 15, which is 0x4F.
        out[i] = static_cast<unsigned char>(high << 4 | low);
    }
}

}  // namespace quiddoc
