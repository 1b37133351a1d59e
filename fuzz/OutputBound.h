// Output whose size grows with the square of the nesting depth: the
// indentation of an indented save and the element paths of the tool's dump.
// A few hundred kilobytes of "<a>" would ask for gigabytes, so the targets
// measure the tree first and leave out what would run beyond a bound.
#pragma once

#include <cstddef>
#include <vector>

#include "quiddoc/Quiddoc.h"

namespace fuzzing {

struct TNestedOutputCost {
    size_t IndentUnits = 0;  // indentation units of an indented save (sum of depths)
    size_t PathBytes = 0;    // bytes of the dump's element paths
};

inline TNestedOutputCost MeasureNestedOutput(const quiddoc::TQuiddoc& doc) {
    TNestedOutputCost cost;
    // node, its depth, the length of the path its children extend
    struct TFrame {
        quiddoc::TXmlNode* Node;
        size_t Depth;
        size_t PathLength;
    };
    std::vector<TFrame> pending;
    const quiddoc::TkxNodeList& top = doc.TopLevelNodes();
    for (int i = 0; i < top.Count(); ++i) pending.push_back({top.NodeAt(i), 0, 4});
    while (!pending.empty()) {
        const TFrame frame = pending.back();
        pending.pop_back();
        cost.IndentUnits += frame.Depth;
        const size_t nameLength = frame.Node->GetName().size();
        cost.PathBytes += frame.PathLength + nameLength;
        for (int i = 0, n = frame.Node->SubNodeCount(); i < n; ++i)
            pending.push_back({frame.Node->SubNodeAt(i), frame.Depth + 1, frame.PathLength + 1 + nameLength});
    }
    return cost;
}

// Bounds that keep one input's output in the tens of megabytes.
constexpr size_t MaxIndentUnits = size_t(1) << 22;
constexpr size_t MaxPathBytes = size_t(1) << 25;

// The mode a target saves in: wmIndented, or wmPlain when the indentation
// would run beyond its bound (finding each node's depth also takes time of
// the square of the depth).
inline quiddoc::TkxWhitespaceMode SavingMode(const TNestedOutputCost& cost) {
    return cost.IndentUnits <= MaxIndentUnits ? quiddoc::wmIndented : quiddoc::wmPlain;
}

inline bool DumpWithinBound(const TNestedOutputCost& cost) { return cost.PathBytes <= MaxPathBytes; }

}  // namespace fuzzing
