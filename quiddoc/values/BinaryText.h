// Text forms of binary data: base64 (with line breaking) and hexadecimal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quiddoc {

// How binary data is written in a value.
enum TkxBinaryForm : uint8_t { bfBase64 = 0, bfHex = 1 };

// The 64 base64 digits in value order; "=" pads.
extern const char Base64Alphabet[65];

// Standard base64 of count bytes: 4 * ((count + 2) / 3) characters.
std::string Base64Encode(const void* data, size_t count);

// text without any TAB, LF, CR and space.
std::string RemoveWhitespace(std::string_view text);

// separator before characters 1, length + 1, 2 * length + 1, ... and once
// more at the end; text unchanged when separator is empty or length <= 0.
std::string BreakLines(std::string_view text, std::string_view separator, int length);

// Bytes that a base64 payload (whitespace removed) decodes to. Raises
// EFilerError "error while calculating streamlength" when its length is not a
// multiple of 4.
int64_t Base64DecodedSize(std::string_view payload);

// Decodes the first count bytes of a base64 payload (whitespace removed)
// into buffer; the rest of the buffer is left alone. Raises EFilerError
// "missing data in binary stream" when the payload holds fewer bytes and
// "invalid character in base64 data" for a character outside the alphabet
// (a trailing "=" or "==" pads as zero digits), before writing anything.
void Base64DecodeInto(std::string_view payload, void* buffer, int64_t count);

// Decodes pairs of hex digits into up to count bytes, stopping early at the
// first pair that is not two hex digits. Raises EFilerError
// "error while calculating streamlength" for an odd count.
void HexDecodeInto(std::string_view payload, void* buffer, int64_t count);

}  // namespace quiddoc
