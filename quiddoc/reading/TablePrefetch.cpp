#include "quiddoc/reading/TablePrefetch.h"

#include <cstring>

#include "kxStringTable/kxStringTable.h"
#include "quiddoc/text/BlankSpans.h"

namespace quiddoc {

namespace {

bool IsQuote(char c) { return c == '"' || c == '\''; }

void PrefetchText(std::string_view text, const TkxSymbolTable& table) {
    if (!text.empty()) table.PrefetchEntry(table.HashOf(text));
}

}  // namespace

void PrefetchTableSlots(std::string_view text, const TkxSymbolTable& table) {
    const char* const end = text.data() + text.size();
    const char* p = text.data();
    while (p < end) {
        const char c = *p++;
        if (c == '=') {
            while (p < end && IsBlank(*p)) ++p;
            if (p == end || !IsQuote(*p)) continue;
            const char quote = *p++;
            const auto* close = static_cast<const char*>(std::memchr(p, quote, static_cast<size_t>(end - p)));
            if (!close) return;
            PrefetchText(std::string_view(p, static_cast<size_t>(close - p)), table);
            p = close + 1;
        } else if (c == '>') {
            const auto* open = static_cast<const char*>(std::memchr(p, '<', static_cast<size_t>(end - p)));
            if (!open) return;
            PrefetchText(TrimBlankSpan(std::string_view(p, static_cast<size_t>(open - p))), table);
            p = open + 1;
        }
    }
}

}  // namespace quiddoc
