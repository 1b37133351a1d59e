// Counts over a document: nodes by kind, distinct strings and the deepest
// nesting of elements (taken by TStatisticsCounter while it is read).
#pragma once

#include <array>
#include <cstdint>

#include "quiddoc/NodeKind.h"

namespace quiddoc::tool {

struct TDocumentStatistics {
    std::array<int64_t, kNodeKindCount> NodesByKind{};
    int64_t Nodes = 0;
    // Entries of the string table (the empty text not counted).
    int64_t DistinctStrings = 0;
    // Elements nested in elements: 1 for a lone root element, 0 without one.
    int64_t MaximumDepth = 0;
};

}  // namespace quiddoc::tool
