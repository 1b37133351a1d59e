/*
 * Escapes and resolves the five XML predefined entities, and turns numeric character references
 * into UTF-8. EscapeMarkupChars uses a 256-entry byte table that stores 1 plus each markup
 * character's index in PredefinedEntities, so a single lookup both finds a markup byte and picks
 * its reference. Resolving is handed to ForEachResolvedRun with lbLF, which leaves line ends
 * alone. That function calls back into PredefinedEntityOf and, when asked, CharRefUtf8 for each
 * candidate reference.
 */
#include "quiddoc/text/MarkupEscapes.h"

#include <cstring>
#include <utility>

#include "quiddoc/text/TextRuns.h"
#include "quiddoc/text/Utf8Chars.h"

namespace quiddoc {

const std::array<TkxPredefinedEntity, 5> PredefinedEntities = {{
    {'&', "&amp;"},
    {'<', "&lt;"},
    {'>', "&gt;"},
    {'\'', "&apos;"},
    {'"', "&quot;"},
}};

namespace {

// For each byte: 1 + its index in PredefinedEntities, or 0.
constexpr std::array<unsigned char, 256> MakeEscapeIndex() {
    std::array<unsigned char, 256> index{};
    const char chars[] = {'&', '<', '>', '\'', '"'};
    // The order here must match PredefinedEntities, because the stored value minus 1 indexes that
    // array; '<' sits at position 1 and so stores 2.
    for (unsigned char i = 0; i < 5; ++i) index[static_cast<unsigned char>(chars[i])] = static_cast<unsigned char>(i + 1);
    return index;
}
constexpr std::array<unsigned char, 256> kEscapeIndex = MakeEscapeIndex();

inline unsigned char EscapeIndexOf(char c) { return kEscapeIndex[static_cast<unsigned char>(c)]; }

constexpr size_t kLongestReference = 6;  // "&apos;"

}  // namespace

const TkxPredefinedEntity* PredefinedEntityOf(std::string_view reference) {
    // No reference longer than six bytes can match one of the five, so such text is turned away
    // before any string comparison.
    if (reference.size() > kLongestReference) return nullptr;
    for (const TkxPredefinedEntity& entity : PredefinedEntities)
        if (reference == entity.Entity) return &entity;
    return nullptr;
}

std::string EscapeMarkupChars(std::string text) {
    size_t first = 0;
    while (first < text.size() && EscapeIndexOf(text[first]) == 0) ++first;
    // When there is no markup byte, the argument string is returned as it is, with no new
    // allocation.
    if (first == text.size()) return text;
    std::string result;
    // Twice the size is only a guess; a text dense in markup can still grow past it, since a
    // reference takes up to six bytes.
    result.reserve(2 * text.size());
    result.append(text, 0, first);
    // Runs without markup characters are copied whole.
    size_t i = first;
    while (i < text.size()) {
        size_t run = i;
        while (run < text.size() && EscapeIndexOf(text[run]) == 0) ++run;
        result.append(text, i, run - i);
        if (run == text.size()) break;
        // Example: for "a<b", "a" is copied first, then "&lt;", then "b", giving "a&lt;b".
        result.append(PredefinedEntities[EscapeIndexOf(text[run]) - 1u].Entity);
        i = run + 1;
    }
    return result;
}

std::string ResolvePredefinedEntities(std::string text) { return ResolveReferences(std::move(text), false); }

std::string ResolveReferences(std::string text, bool charRefs) {
    if (text.find('&') == std::string::npos) return text;
    std::string result;
    result.reserve(text.size());
    // lbLF makes ForEachResolvedRun search only for '&', so LF bytes pass through unchanged.
    ForEachResolvedRun(
        text, lbLF, [&result](std::string_view piece) { result.append(piece); }, charRefs);
    return result;
}

size_t CharRefUtf8(std::string_view reference, char (&utf8)[4]) {
    // The shortest possible form is "&#1;". The length check also guarantees digits is not empty,
    // so front() below is safe.
    if (reference.size() < 4 || reference.substr(0, 2) != "&#" || reference.back() != ';') return 0;
    std::string_view digits = reference.substr(2, reference.size() - 3);
    // Only a lower-case 'x' marks hex; with "&#X41;" the 'X' fails as a digit and the call returns
    // 0.
    const bool hex = digits.front() == 'x';
    if (hex) digits.remove_prefix(1);
    if (digits.empty()) return 0;
    char32_t value = 0;
    for (const char c : digits) {
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return 0;
        value = value * (hex ? 16 : 10) + static_cast<char32_t>(digit);
        // Example: "&#x41;" gives 4 * 16 + 1 = 65, written as the single byte "A" with length 1.
        if (value > 0x10FFFF) return 0;  // also keeps long digit runs from overflowing
    }
    const bool allowed = value == 0x9 || value == 0xA || value == 0xD || (value >= 0x20 && value <= 0xD7FF) ||
                         (value >= 0xE000 && value <= 0xFFFD) || value >= 0x10000;
    return allowed ? EncodeUtf8Char(value, utf8) : 0;
}

}  // namespace quiddoc
