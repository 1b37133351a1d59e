/*
 * Scans each freshly converted chunk for attribute values and text runs and asks the string table
 * to fetch their slots ahead, but only once the table's index has reached kPrefetchFromIndexBytes.
 */
#include "quiddoc/reading/TablePrefetch.h"

#include "kxStringTable/kxStringTable.h"
#include "quiddoc/text/BlankSpans.h"
#include "quiddoc/text/ByteSearch.h"

namespace quiddoc {

namespace {

// Below this size the index stays in the second-level cache between
// lookups, and fetching ahead costs more than it saves.
constexpr size_t kPrefetchFromIndexBytes = size_t{2} << 20;

bool IsQuote(char c) { return c == '"' || c == '\''; }

const char* Find(const char* p, const char* end, char c) { return FindEitherByteIn(p, end, c, c); }

void PrefetchText(std::string_view text, const TkxSymbolTable& table) {
    if (!text.empty()) table.PrefetchEntry(table.HashOf(text));
}

}  // namespace

void PrefetchTableSlots(std::string_view text, const TkxSymbolTable& table) {
    if (table.IndexBytes() < kPrefetchFromIndexBytes) return;
    const char* const end = text.data() + text.size();
    const char* p = text.data();
    // After '=' a quoted value is skipped whole, so a '>' inside it never starts a text run; e.g.
    // in x="a>b"> only the last '>' does.
    while ((p = FindEitherByteIn(p, end, '=', '>')) < end) {
        if (*p++ == '=') {
            while (p < end && IsBlank(*p)) ++p;
            if (p == end || !IsQuote(*p)) continue;
            const char quote = *p++;
            const char* close = Find(p, end, quote);
            // An unclosed quote ends the scan, and nothing after it in this chunk is prefetched.
            if (close == end) return;
            PrefetchText(std::string_view(p, static_cast<size_t>(close - p)), table);
            p = close + 1;
        } else {
            const char* open = Find(p, end, '<');
            if (open == end) return;
            // Example: for ">  hi <" the text between is trimmed to "hi" before hashing; an empty
            // or all-blank run prefetches nothing.
            PrefetchText(TrimBlankSpan(std::string_view(p, static_cast<size_t>(open - p))), table);
            p = open + 1;
        }
    }
}

}  // namespace quiddoc
