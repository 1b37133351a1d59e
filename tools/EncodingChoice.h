// The encoding names `quiddoc format --encoding` accepts: every name of the
// library's code page table and every converter name the platform layer knows
// for those code pages, compared without letter case, "-", "_" or blanks; and
// "latin1", which neither table holds.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "quiddoc/text/TextEncoding.h"

namespace quiddoc::tool {

struct TEncodingChoice {
    std::string DeclaredName;  // what the XML declaration of the output names
    TkxTextEncoding Encoding = teUtf8;
    int32_t CodePage = 65001;
};

// nullopt for a name that no table knows.
std::optional<TEncodingChoice> FindEncoding(std::string_view name);

// FindEncoding, refusing with EUsageError what cannot be saved and read back:
// unknown names, code pages this system cannot convert, and code pages that
// do not write ASCII as plain bytes (a reader would not find the declaration).
TEncodingChoice EncodingForSaving(std::string_view name);

// One line per encoding that can be saved here: the names accepted for it.
std::string EncodingListText();

}  // namespace quiddoc::tool
