/*
 * Strips a trailing position clause from a reader message and returns the number separately. When
 * the ending matches none of the three forms, the message is left whole. It works backwards from
 * the end: the closing parenthesis, then the number, then the wording before it.
 */
#include "quiddoc/lint/MessagePlace.h"

#include <charconv>

namespace quiddoc {

namespace {

// Nodes keep no source position: the mending pass names position 0.
constexpr std::string_view kWithoutPlace[] = {"correctly closed node "};

// The number that ends text, and where it starts; nullopt when none does.
std::optional<int64_t> TrailingNumber(std::string_view text, size_t& start) {
    start = text.size();
    while (start > 0 && text[start - 1] >= '0' && text[start - 1] <= '9') --start;
    if (start == text.size()) return std::nullopt;
    int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data() + start, text.data() + text.size(), value);
    // A run of digits too long for int64_t makes from_chars report out_of_range, and then no
    // number is returned.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

bool EndsWith(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// " at line L" ending text: its length, 0 when absent.
size_t LineClauseLength(std::string_view text) {
    size_t start = 0;
    if (!TrailingNumber(text, start)) return 0;
    constexpr std::string_view kClause = " at line ";
    if (!EndsWith(text.substr(0, start), kClause)) return 0;
    return text.size() - start + kClause.size();
}

}  // namespace

TkxPlacedMessage SplitMessagePlace(std::string_view message) {
    TkxPlacedMessage result{std::string(message), std::nullopt};
    std::string_view text = message;
    const bool inParentheses = EndsWith(text, ")");
    if (inParentheses) text.remove_suffix(1);
    size_t start = 0;
    const std::optional<int64_t> pos = TrailingNumber(text, start);
    if (!pos) return result;
    text = text.substr(0, start);
    if (inParentheses) {
        if (EndsWith(text, " (pos ")) text.remove_suffix(6);
        else if (EndsWith(text, " (streampos ")) text.remove_suffix(12);
        else return result;
        const size_t clause = LineClauseLength(text);
        if (clause == 0) return result;
        text.remove_suffix(clause);
    } else {
        if (!EndsWith(text, " at pos ")) return result;
        text.remove_suffix(8);
    }
    result.Text = std::string(text);
    bool placeless = false;
    for (std::string_view prefix : kWithoutPlace) placeless = placeless || result.Text.starts_with(prefix);
    // A placeless message still loses its clause, but Pos stays empty.
    if (!placeless) result.Pos = pos;
    return result;
}

}  // namespace quiddoc
