/*
 * Maps the five XML markup characters to their predefined references and back. Escaping looks each
 * byte up in a table built at compile time, whose entries point into PredefinedEntities; resolving
 * leaves the work to ForEachResolvedRun.
 */
#include "quiddoc/MarkupEscapes.h"

#include <cstring>

#include "quiddoc/TextRuns.h"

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
    // Entry i+1 goes to chars[i], so chars must keep the order of PredefinedEntities; for example
    // '<' gets 2, and PredefinedEntities[1] is "&lt;".
    for (unsigned char i = 0; i < 5; ++i) index[static_cast<unsigned char>(chars[i])] = static_cast<unsigned char>(i + 1);
    return index;
}
constexpr std::array<unsigned char, 256> kEscapeIndex = MakeEscapeIndex();

inline unsigned char EscapeIndexOf(char c) { return kEscapeIndex[static_cast<unsigned char>(c)]; }

constexpr size_t kLongestReference = 6;  // "&apos;"

}  // namespace

const TkxPredefinedEntity* PredefinedEntityOf(std::string_view reference) {
    // A longer text cannot match any reference, so it skips the comparisons.
    if (reference.size() > kLongestReference) return nullptr;
    for (const TkxPredefinedEntity& entity : PredefinedEntities)
        if (reference == entity.Entity) return &entity;
    return nullptr;
}

std::string EscapeMarkupChars(std::string text) {
    size_t first = 0;
    while (first < text.size() && EscapeIndexOf(text[first]) == 0) ++first;
    // With no markup character, the argument is returned without building a new string.
    if (first == text.size()) return text;
    std::string result;
    // Twice the size is only a first guess: a text holding only '&' needs five times its size, and
    // append grows the string past it.
    result.reserve(2 * text.size());
    result.append(text, 0, first);
    // Runs without markup characters are copied whole.
    size_t i = first;
    while (i < text.size()) {
        size_t run = i;
        while (run < text.size() && EscapeIndexOf(text[run]) == 0) ++run;
        result.append(text, i, run - i);
        if (run == text.size()) break;
        result.append(PredefinedEntities[EscapeIndexOf(text[run]) - 1u].Entity);
        i = run + 1;
    }
    return result;
}

std::string ResolvePredefinedEntities(std::string text) {
    if (text.find('&') == std::string::npos) return text;
    std::string result;
    result.reserve(text.size());
    ForEachResolvedRun(text, lbLF, [&result](std::string_view piece) { result.append(piece); });
    return result;
}

}  // namespace quiddoc
