// The well-formedness constraints of XML 1.0 (fifth edition), checked over a
// document's text as the reader converted it (UTF-8, line ends folded to LF).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "quiddoc/Quiddoc.h"

namespace quiddoc {

struct TkxWellFormednessViolation {
    int64_t Offset = 0;  // byte of the text, from 0
    std::string Rule;    // the production or constraint broken, e.g. "WFC: Unique Attribute Names"
    std::string Text;
};

// Every violation once, in the order of the text. settledEncoding: the
// encoding that the source's first bytes settled (a byte-order mark, a UTF-16
// signature), which an encoding declaration must not contradict.
std::vector<TkxWellFormednessViolation> FindWellFormednessViolations(
    std::string_view text, std::optional<TkxTextEncoding> settledEncoding = std::nullopt);

}  // namespace quiddoc
