// Test helpers for binary XML: byte strings, saving and loading through
// memory, and a document that records its messages with their levels.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "quiddoc/Quiddoc.h"

namespace quiddoc::testing {

// A byte string from byte values.
std::string Bytes(std::initializer_list<int> bytes);
// "24 42 58 4D" form, for readable failures.
std::string Hex(const std::string& bytes);
// The 10-byte header of an uncoded version-2 stream.
std::string UncodedHeader();

std::string SaveBinary(TQuiddoc& document);
void LoadBinary(TQuiddoc& document, const std::string& bytes);

// Records "<level> <text>" of every message.
class TLoggedDocument {
public:
    TLoggedDocument();
    bool Logged(TkxMessageLevel level, const std::string& text) const;
    // The texts of the messages at mlFailure.
    std::vector<std::string> Failures() const;
    int TopLevelCount() const { return Doc.TopLevelNodes().Count(); }

    TQuiddoc Doc;
    std::vector<std::string> Messages;
};

}  // namespace quiddoc::testing
