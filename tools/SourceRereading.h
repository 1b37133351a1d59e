// Reading a text source a second time as the document read it (same encoding
// detection, the encoding the document settled on), to learn what the load
// does not keep: where given positions of the converted text lie, and whether
// that text is valid UTF-8.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/Stream.h"
#include "quiddoc/Document.h"

namespace quiddoc::tool {

// Line and column of a place, both counted from 1; the column counts
// characters.
struct TTextLocation {
    int64_t Line = 1;
    int64_t Column = 1;
};

struct TSourceFacts {
    std::vector<TTextLocation> Locations;  // one per position asked, in order
    bool ValidUtf8 = true;
};

// Reads source from its start. positions count bytes of the converted text
// from 0, in ascending order; a position past the end lies at the end.
TSourceFacts RereadSource(TStream& source, const TQuiddoc& doc, std::span<const int64_t> positions);

}  // namespace quiddoc::tool
