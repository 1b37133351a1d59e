#include "quiddoc/reading/TablePrefetch.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "kxStringTable/kxStringTable.h"
#include "quiddoc/text/BlankSpans.h"

namespace quiddoc {

namespace {

bool IsQuote(char c) { return c == '"' || c == '\''; }

// The first byte in [p, end) equal to a or b; end when there is none. Sixteen
// bytes at a time with SSE2, the rest one at a time. The texts between marks
// are mostly short, so this stays inline rather than calling memchr.
const char* FindEither(const char* p, const char* end, char a, char b) {
#if defined(__SSE2__)
    const __m128i first = _mm_set1_epi8(a);
    const __m128i second = _mm_set1_epi8(b);
    for (; end - p >= 16; p += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const auto hits =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, first), _mm_cmpeq_epi8(v, second))));
        if (hits != 0) return p + __builtin_ctz(hits);
    }
#endif
    while (p < end && *p != a && *p != b) ++p;
    return p;
}

const char* Find(const char* p, const char* end, char c) { return FindEither(p, end, c, c); }

void PrefetchText(std::string_view text, const TkxSymbolTable& table) {
    if (!text.empty()) table.PrefetchEntry(table.HashOf(text));
}

}  // namespace

void PrefetchTableSlots(std::string_view text, const TkxSymbolTable& table) {
    const char* const end = text.data() + text.size();
    const char* p = text.data();
    while ((p = FindEither(p, end, '=', '>')) < end) {
        if (*p++ == '=') {
            while (p < end && IsBlank(*p)) ++p;
            if (p == end || !IsQuote(*p)) continue;
            const char quote = *p++;
            const char* close = Find(p, end, quote);
            if (close == end) return;
            PrefetchText(std::string_view(p, static_cast<size_t>(close - p)), table);
            p = close + 1;
        } else {
            const char* open = Find(p, end, '<');
            if (open == end) return;
            PrefetchText(TrimBlankSpan(std::string_view(p, static_cast<size_t>(open - p))), table);
            p = open + 1;
        }
    }
}

}  // namespace quiddoc
