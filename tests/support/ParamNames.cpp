/*
 * Builds a test case name from an index and the letter-and-digit runs of a text, each run prefixed
 * by '_': index 3 and "a-b c" give 3_a_b_c.
 */
#include "support/ParamNames.h"

namespace quiddoc::testing {
namespace {

constexpr std::size_t kWordsWidth = 40;

bool IsNameChar(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

}  // namespace

std::string ReadableParamName(std::size_t index, std::string_view text) {
    std::string name = std::to_string(index);
    bool inWord = false;
    for (char c : text) {
        // The width is checked before each character, so a new run can carry the name to 41.
        if (name.size() >= kWordsWidth) break;
        if (!IsNameChar(c)) {
            inWord = false;
            continue;
        }
        if (!inWord) name += '_';
        name += c;
        inWord = true;
    }
    return name;
}

}  // namespace quiddoc::testing
