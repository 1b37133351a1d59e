// Constant tables of text encodings: display names, the byte signatures that
// identify the encoding of a source, and the encoding names an XML
// declaration may give with their code page numbers.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "quiddoc/text/TextEncoding.h"

namespace quiddoc {

// Display name of each TkxTextEncoding, indexed by its value.
extern const std::array<const char*, 9> EncodingNames;
// EncodingNames[encoding], or "" for a value outside the enumeration.
const char* EncodingName(TkxTextEncoding encoding) noexcept;

// Signatures in match order: the first row whose first Length bytes equal the
// start of a source gives its encoding. Rows 6 and 7 are the UTF-16 byte-order
// marks written before UTF-16 output.
extern const std::array<TkxEncodingSignature, 15> EncodingSignatures;
inline constexpr int kUtf16BESignatureRow = 6;
inline constexpr int kUtf16LESignatureRow = 7;

// Index of the first signature row matching the start of `bytes`, or -1.
// Only the first `count` bytes are looked at; a row longer than count never
// matches.
int FindEncodingSignature(const char* bytes, size_t count) noexcept;

struct TCodepageInfo {
    const char* Name;  // encoding name as an XML declaration may give it
    int32_t Codepage;  // code page number
};

// Encoding names and code pages, in lookup order (first match wins).
extern const std::array<TCodepageInfo, 143> CodepageTable;

// Code page of the first row whose name equals `name` ignoring ASCII letter
// case; `defaultCodepage` when none does (an empty name matches none).
int32_t CodepageByName(std::string_view name, int32_t defaultCodepage) noexcept;

// CodepageByName(name, 65001) read as an encoding: 1200 -> teUtf16LE,
// 1201 -> teUtf16BE, 65001 -> teUtf8, anything else teAnsi.
TkxTextEncoding EncodingByName(std::string_view name) noexcept;

}  // namespace quiddoc
