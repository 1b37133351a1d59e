// Conversions between UTF-8 and UTF-16 and between UTF-8 and numbered code
// pages. Conversions into UTF-8 fold line ends (CR LF and a lone CR become LF)
// and come in a buffer form, run chunk by chunk with a caller-owned
// TkxDecodeState, and a whole-string form that starts from a fresh state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/CodePage.h"
#include "quiddoc/text/EncodingTables.h"
#include "quiddoc/text/Utf8Chars.h"

namespace quiddoc {

// Most bytes of a code page character that a chunk end can cut.
inline constexpr size_t kMaxCutBytes = 8;

// What a conversion into UTF-8 carries from one chunk of a source to the
// next. Start each source with a fresh state; call FinishDecoding after its
// last chunk.
struct TkxDecodeState {
    // The last character converted was a CR (already written as LF); an LF
    // that comes next is dropped.
    bool PendingCR = false;
    // A UTF-16 high surrogate waiting for its low half; 0 when none.
    char16_t HighSurrogate = 0;
    // Leading bytes of a character cut by the end of the last chunk (code
    // page bytes, or the odd byte of UTF-16 input).
    uint8_t CutCount = 0;
    char CutBytes[kMaxCutBytes] = {};
    // Shift state of a stateful code page (ISO-2022, HZ, UTF-7).
    TCodePageShiftState Shift;
};

// Output room of the conversions into UTF-8 for `count` input units or bytes
// (3 bytes each, plus room for what the state carries in).
inline constexpr size_t kUtf8BytesPerInput = 3;
inline constexpr size_t kUtf8DecodeSlack = 3 * kMaxCutBytes;
inline constexpr size_t Utf8RoomFor(size_t count) noexcept { return kUtf8BytesPerInput * count + kUtf8DecodeSlack; }
// Output room of Utf8ToCodepageBytes for `count` UTF-8 bytes.
inline constexpr size_t kCodepageBytesPerUtf8Byte = 4;
inline constexpr size_t CodepageRoomFor(size_t count) noexcept {
    return kCodepageBytesPerUtf8Byte * count + kCodePageEncodeSlack;
}

// ---- Buffer forms; each returns the number of bytes or units written. ----

// UTF-16 units to UTF-8. A surrogate pair (also one split across chunks)
// becomes one four-byte sequence; a lone surrogate becomes U+FFFD.
// Room: Utf8RoomFor(count).
size_t Utf16UnitsToUtf8(const char16_t* units, size_t count, TkxDecodeState& state, char* out);

// UTF-16 bytes (low byte first, or high byte first when bigEndian) to UTF-8,
// as Utf16UnitsToUtf8; an odd byte at the chunk end waits in the state.
// Room: Utf8RoomFor(count).
size_t Utf16BytesToUtf8(const char* bytes, size_t count, bool bigEndian, TkxDecodeState& state, char* out);

// UTF-8 to UTF-16 units; a four-byte sequence becomes a surrogate pair;
// broken sequences are dropped. Room: count units.
size_t Utf8ToUtf16Units(const char* bytes, size_t count, char16_t* out);

// Bytes of a code page (0: the default ANSI page) to UTF-8. Single-byte
// pages convert byte by byte; multi-byte pages decode whole characters, and a
// character cut by the chunk end is completed with the next chunk. A byte
// that cannot be decoded gives '?'. Room: Utf8RoomFor(count).
size_t CodepageBytesToUtf8(const char* bytes, size_t count, int32_t codePage, TkxDecodeState& state, char* out);

// Copies bytes, folding line ends. Room: count bytes; out may equal bytes.
size_t CopyFoldingLineEnds(const char* bytes, size_t count, TkxDecodeState& state, char* out);

// Ends a source: writes what the state still holds (a cut code page
// character as '?', a waiting high surrogate as U+FFFD) and resets the state.
// Room: kUtf8DecodeSlack.
size_t FinishDecoding(TkxDecodeState& state, char* out);

// UTF-8 to a code page (0: the default ANSI page). ASCII bytes are copied
// unchanged where the page keeps ASCII; other characters are converted, a
// character the page lacks (or a malformed sequence) becoming '?' and setting
// defaultUsed (which starts false). Room: CodepageRoomFor(count).
size_t Utf8ToCodepageBytes(const char* bytes, size_t count, int32_t codePage, char* out, bool& defaultUsed);

// ---- Whole-string forms ----
std::string WideTextToUtf8(std::u16string_view text);
std::u16string Utf8TextToWide(std::string_view text);
std::string CodepageTextToUtf8(std::string_view text, int32_t codePage);
std::string Utf8TextToCodepage(std::string_view text, int32_t codePage);

}  // namespace quiddoc
