// Test helpers for the document and node model: the written form of a node
// and a source reader over a text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "quiddoc/Quiddoc.h"

namespace quiddoc::testing {

// What node->WriteTo writes.
std::string WrittenForm(const TXmlNode& node);

// A reader on its own copy of text, with the encoding already detected.
struct TTextReader {
    TTextReader(std::string_view text, TQuiddoc& document);
    TkxStringStream Stream;
    TkxXmlParser Reader;
};

}  // namespace quiddoc::testing
