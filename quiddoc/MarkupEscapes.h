// The five predefined entities of XML: escaping the markup characters of a
// text and resolving the entity references back.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace quiddoc {

struct TkxPredefinedEntity {
    char Char;           // the character
    const char* Entity;  // its reference, e.g. "&amp;"
};

// & < > ' " with their references, in this order.
extern const std::array<TkxPredefinedEntity, 5> PredefinedEntities;

// The entity whose reference is exactly reference, or nullptr.
const TkxPredefinedEntity* PredefinedEntityOf(std::string_view reference);

// Replaces each of the five characters by its reference. A text without any
// comes back as it is (moved, not copied).
std::string EscapeMarkupChars(std::string text);

// Replaces each of the five references (exact, case-sensitive) by its
// character in one left-to-right pass; other references, character
// references included, stay as written. A text without '&' comes back as it is.
std::string ResolvePredefinedEntities(std::string text);

}  // namespace quiddoc
