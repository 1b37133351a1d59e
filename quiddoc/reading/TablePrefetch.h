// Hints for the string table while reading: the texts a freshly converted
// chunk will have interned are hashed and their index slots fetched ahead,
// so that the cache misses of many interns overlap instead of queueing.
#pragma once

#include <string_view>

namespace quiddoc {

class TkxSymbolTable;

// Looks at the complete attribute values ('=' then a quoted text) and text
// runs (between '>' and '<', blanks trimmed) inside text and prefetches
// their slots in table. A hint only: nothing is changed, and a text that is
// not interned in the end costs one wasted fetch.
void PrefetchTableSlots(std::string_view text, const TkxSymbolTable& table);

}  // namespace quiddoc
