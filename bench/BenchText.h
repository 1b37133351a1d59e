// Sample texts shared by the micro-benchmarks: markup of a typical record
// file, and prose with a given share of characters that need escaping.
#pragma once

#include <cstddef>
#include <string>

namespace quiddoc::bench {

// About `bytes` of record markup: start tags with attributes, short texts
// with entity references, comments, CDATA, line breaks (LF, or CR LF).
std::string RecordMarkup(size_t bytes, bool crlf = false);

// About `bytes` of words; every `markupEvery`-th word carries one of the five
// markup characters (0: none).
std::string ProseText(size_t bytes, int markupEvery);

// The same prose with each markup character written as its entity reference.
std::string EscapedProse(size_t bytes, int markupEvery);

}  // namespace quiddoc::bench
