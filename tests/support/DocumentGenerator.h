// Seeded generator of XML documents for property tests: the same seed always
// gives the same text, on every platform.
#pragma once

#include <cstdint>
#include <string>

namespace quiddoc::testing {

// What a generated document may hold.
struct TDocumentShape {
    // Element nesting below the root element.
    int MaxDepth = 5;
    // Child nodes (text runs, elements, comments, ...) of one element.
    int MaxChildren = 6;
    // Declaration, style-sheet instruction, comments, instructions and text
    // around the root element.
    bool WithProlog = true;
    // A DOCTYPE with external identifier and internal subset.
    bool WithDocType = true;
    // Characters beyond ASCII (up to U+10FFFF) in names, text and values.
    bool WithNonAscii = true;
};

// A document generated from seed: UTF-8 with LF line ends, in the form in
// which TQuiddoc saves a document loaded in wmAsRead when LineBreakStyle is
// lbLF and ClosingStyle is csUnset, so such a load and save gives the text
// back byte for byte. Holds exactly one root element, and none of the
// constructs that a save writes differently (see README, "Saving and round
// trips").
std::string GenerateXmlDocument(uint64_t seed, const TDocumentShape& shape = {});

}  // namespace quiddoc::testing
