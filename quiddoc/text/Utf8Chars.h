// Single-character helpers for UTF-8 text: sequence length, the tolerant
// decoder shared by every conversion out of UTF-8, and the encoder.
#pragma once

#include <cstddef>
#include <cstdint>

namespace quiddoc {

// Length (1 to 4) of the UTF-8 sequence starting at p: the lead byte's length
// when all its continuation bytes are present before `end`, else 1.
// p must be before end.
int Utf8SequenceLength(const char* p, const char* end) noexcept;

// Value DecodeUtf8Char gives for a broken sequence (nothing is produced).
inline constexpr char32_t kBrokenUtf8 = 0xFFFFFFFF;

// Decodes the character at p, never reading at or past `end` (p < end).
// Returns the bytes consumed; 0 when the input ends inside the sequence.
// - below 0x80: the byte itself;
// - a well-formed four-byte sequence: its code point (U+10000 and above);
// - otherwise a lead byte (a stray continuation byte counts as a lead) is
//   read as a two- or three-byte lead; if a byte that must be a continuation
//   is not one, the character is broken: value kBrokenUtf8, and the bytes
//   read so far, the offending one included, are consumed. The value of a
//   three-byte form is its low 16 bits, so encoded surrogate halves decode to
//   the same halves.
size_t DecodeUtf8Char(const char* p, const char* end, char32_t& value) noexcept;

// Writes the UTF-8 form of a code point (1 to 4 bytes) and returns its
// length. Surrogate code points get their three-byte form; a value above
// U+10FFFF is written as U+FFFD.
size_t EncodeUtf8Char(char32_t value, char* out) noexcept;

inline constexpr bool IsHighSurrogate(char32_t c) noexcept { return c >= 0xD800 && c <= 0xDBFF; }
inline constexpr bool IsLowSurrogate(char32_t c) noexcept { return c >= 0xDC00 && c <= 0xDFFF; }
inline constexpr char32_t CombineSurrogates(char32_t high, char32_t low) noexcept {
    return 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00);
}
inline constexpr char32_t kReplacementChar = 0xFFFD;

}  // namespace quiddoc
