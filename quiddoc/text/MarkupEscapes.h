// The five predefined entities of XML: escaping the markup characters of a
// text and resolving the entity references back.
#pragma once

#include <array>
#include <cstddef>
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

// As ResolvePredefinedEntities, and with charRefs also each numeric character
// reference (CharRefUtf8), in the same pass: "&amp;#65;" gives "&#65;".
std::string ResolveReferences(std::string text, bool charRefs);

// The UTF-8 form of the character that a whole reference such as "&#65;" or
// "&#x41;" names, written to utf8; answers its length, or 0 when reference is
// not one: no digits, a digit outside its base, an upper-case "X", or a
// character XML does not allow (zero and the other control characters but
// TAB, LF and CR, surrogates, U+FFFE, U+FFFF, anything beyond U+10FFFF).
size_t CharRefUtf8(std::string_view reference, char (&utf8)[4]);

}  // namespace quiddoc
