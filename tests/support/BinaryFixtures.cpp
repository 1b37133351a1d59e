/*
 * Helpers for binary-stream tests: they build byte strings from values, print them as hex, and
 * pass a document's binary form through an in-memory stream in either direction.
 */
#include "support/BinaryFixtures.h"

#include <cstdio>

namespace quiddoc::testing {

std::string Bytes(std::initializer_list<int> bytes) {
    std::string text;
    for (int byte : bytes) text += static_cast<char>(byte);
    return text;
}

std::string Hex(const std::string& bytes) {
    std::string text;
    char cell[4];
    for (unsigned char byte : bytes) {
        // A cell holds two hex digits and the terminator. Reading each byte as unsigned char keeps
        // high bytes from printing as negative, so 0xFF gives "FF".
        std::snprintf(cell, sizeof cell, "%02X", byte);
        text += (text.empty() ? "" : " ") + std::string(cell);
    }
    return text;
}

std::string UncodedHeader() { return Bytes({0x24, 0x42, 0x58, 0x4D, 0x02, 0x6E, 0x6F, 0x6E, 0x65, 0x0A}); }

std::string SaveBinary(TQuiddoc& document) {
    TkxFastMemStream stream;
    document.SaveToBinaryStream(stream);
    return std::string(reinterpret_cast<const char*>(stream.Memory()), static_cast<size_t>(stream.Size()));
}

void LoadBinary(TQuiddoc& document, const std::string& bytes) {
    TkxFastMemStream stream;
    stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    // Rewinds so the load starts at the first written byte.
    stream.SetPosition(0);
    document.LoadFromBinaryStream(stream);
}

}  // namespace quiddoc::testing
