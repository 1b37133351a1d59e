// Test helpers for the document and node model: the written form of a node
// and a source reader over a text.
#pragma once

#include <cstdlib>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "quiddoc/Quiddoc.h"

namespace quiddoc::testing {

// A program's own node class that allocates from the C heap (so it lies
// outside every arena, and normally far from them).
class TOwnHeapText : public TkxCharData {
public:
    using TkxCharData::TkxCharData;
    static void* operator new(size_t size) {
        if (void* memory = std::malloc(size)) return memory;
        throw std::bad_alloc();
    }
    static void operator delete(void* memory) noexcept { std::free(memory); }
};

// What node->WriteTo writes.
std::string WrittenForm(const TXmlNode& node);

// A reader on its own copy of text, with the encoding already detected.
struct TTextReader {
    TTextReader(std::string_view text, TQuiddoc& document);
    TkxStringStream Stream;
    TkxXmlParser Reader;
};

}  // namespace quiddoc::testing
