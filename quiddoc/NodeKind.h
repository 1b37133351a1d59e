// Node kinds and their display names.
#pragma once

#include <cstdint>

namespace quiddoc {

enum class TkxNodeKind : uint8_t {
    Element = 0,
    Attribute = 1,
    CharData = 2,
    Comment = 3,
    CData = 4,
    ConditionalSection = 5,
    Declaration = 6,
    Stylesheet = 7,
    DocType = 8,
    DtdElement = 9,
    DtdAttList = 10,
    DtdEntity = 11,
    DtdNotation = 12,
    Instruction = 13,
    WhiteSpace = 14,
    QuotedText = 15,
    EndTag = 16,
    Error = 17,
};

constexpr int kNodeKindCount = 18;

// "Element", "Attribute", ... "Error", indexed by the kind.
extern const char* const NodeKindNames[kNodeKindCount];

inline const char* KindName(TkxNodeKind kind) { return NodeKindNames[static_cast<int>(kind)]; }

}  // namespace quiddoc
