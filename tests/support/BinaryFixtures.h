// Test helpers for binary XML: byte strings, saving and loading through
// memory, and a document that records its messages with their levels.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "quiddoc/Quiddoc.h"
#include "support/MessageLog.h"

namespace quiddoc::testing {

// A byte string from byte values.
std::string Bytes(std::initializer_list<int> bytes);
// "24 42 58 4D" form, for readable failures.
std::string Hex(const std::string& bytes);
// The 10-byte header of an uncoded version-2 stream.
std::string UncodedHeader();

std::string SaveBinary(TQuiddoc& document);
void LoadBinary(TQuiddoc& document, const std::string& bytes);

// A document that records its messages.
class TLoggedDocument {
public:
    bool Logged(TkxMessageLevel level, const std::string& text) const { return Log.Logged(level, text); }
    // The texts of the messages at mlFailure.
    std::vector<std::string> Failures() const { return Log.TextsAt(mlFailure); }
    // "<level> <text>" of every message.
    std::vector<std::string> Messages() const { return Log.Lines(); }
    int TopLevelCount() const { return Doc.TopLevelNodes().Count(); }

    TQuiddoc Doc;
    TMessageLog Log{Doc};
};

}  // namespace quiddoc::testing
