#include "quiddoc/MarkupEscapes.h"

#include <cstring>
#include <string_view>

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
    for (unsigned char i = 0; i < 5; ++i) index[static_cast<unsigned char>(chars[i])] = static_cast<unsigned char>(i + 1);
    return index;
}
constexpr std::array<unsigned char, 256> kEscapeIndex = MakeEscapeIndex();

inline unsigned char EscapeIndexOf(char c) { return kEscapeIndex[static_cast<unsigned char>(c)]; }

// The character a reference stands for, or 0 when it is none of the five.
char CharOfReference(std::string_view reference) {
    for (const TkxPredefinedEntity& entity : PredefinedEntities)
        if (reference == entity.Entity) return entity.Char;
    return 0;
}

constexpr size_t kLongestReference = 6;  // "&apos;"

}  // namespace

std::string EscapeMarkupChars(std::string text) {
    size_t first = 0;
    while (first < text.size() && EscapeIndexOf(text[first]) == 0) ++first;
    if (first == text.size()) return text;
    std::string result;
    result.reserve(2 * text.size());
    result.append(text, 0, first);
    for (size_t i = first; i < text.size(); ++i) {
        const unsigned char index = EscapeIndexOf(text[i]);
        if (index == 0)
            result.push_back(text[i]);
        else
            result.append(PredefinedEntities[index - 1].Entity);
    }
    return result;
}

std::string ResolvePredefinedEntities(std::string text) {
    const size_t first = text.find('&');
    if (first == std::string::npos) return text;
    std::string result;
    result.reserve(text.size());
    result.append(text, 0, first);
    const size_t size = text.size();
    size_t i = first;
    while (i < size) {
        if (text[i] != '&') {
            // Copy up to the next '&' in one go.
            const size_t next = text.find('&', i);
            const size_t stop = next == std::string::npos ? size : next;
            result.append(text, i, stop - i);
            i = stop;
            continue;
        }
        size_t j = i + 1;
        while (j < size && text[j] != ';' && text[j] != '&') ++j;
        if (j == size || text[j] == '&') {
            result.push_back('&');
            ++i;
            continue;
        }
        const std::string_view reference(text.data() + i, j - i + 1);
        const char c = reference.size() <= kLongestReference ? CharOfReference(reference) : 0;
        if (c != 0)
            result.push_back(c);
        else
            result.append(reference);
        i = j + 1;
    }
    return result;
}

}  // namespace quiddoc
