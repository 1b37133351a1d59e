// The byte searches of the source reader over one buffered run: blanks
// (TAB, LF, CR, space) and the bytes that end a name (a blank, "/", ">" or
// "["), one given byte, and the count of line feeds. Sixteen bytes are tested at a time with
// SSE2 where the target has it (every x86-64); elsewhere, and for the last
// bytes of a run, one at a time.
// Each search reads nothing at or past end.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quiddoc {

namespace bytescan {

enum TByteClass : uint8_t { bcOther = 0, bcBlank = 1, bcNameDelimiter = 2 };

constexpr std::array<uint8_t, 256> MakeByteClasses() {
    std::array<uint8_t, 256> classes{};
    for (unsigned char c : {'\t', '\n', '\r', ' '}) classes[c] = bcBlank | bcNameDelimiter;
    for (unsigned char c : {'/', '>', '['}) classes[c] = bcNameDelimiter;
    return classes;
}
inline constexpr std::array<uint8_t, 256> kByteClasses = MakeByteClasses();

#if defined(__SSE2__)
inline __m128i BlankLanes(__m128i v) {
    const __m128i space = _mm_cmpeq_epi8(v, _mm_set1_epi8(' '));
    // TAB, LF and CR are 9, 10 and 13: with 9 taken off, lanes 0, 1 and 4.
    const __m128i low = _mm_sub_epi8(v, _mm_set1_epi8(9));
    const __m128i tabOrLf = _mm_cmpeq_epi8(_mm_max_epu8(low, _mm_set1_epi8(1)), _mm_set1_epi8(1));
    const __m128i cr = _mm_cmpeq_epi8(v, _mm_set1_epi8('\r'));
    return _mm_or_si128(_mm_or_si128(space, tabOrLf), cr);
}

inline __m128i NameDelimiterLanes(__m128i v) {
    const __m128i slash = _mm_cmpeq_epi8(v, _mm_set1_epi8('/'));
    const __m128i close = _mm_cmpeq_epi8(v, _mm_set1_epi8('>'));
    const __m128i bracket = _mm_cmpeq_epi8(v, _mm_set1_epi8('['));
    return _mm_or_si128(BlankLanes(v), _mm_or_si128(slash, _mm_or_si128(close, bracket)));
}
#endif

}  // namespace bytescan

inline bool IsBlankByte(char c) { return bytescan::kByteClasses[static_cast<unsigned char>(c)] & bytescan::bcBlank; }
inline bool IsNameDelimiterByte(char c) {
    return bytescan::kByteClasses[static_cast<unsigned char>(c)] & bytescan::bcNameDelimiter;
}

// The first byte in [p, end) that is not a blank; end when there is none.
inline const char* SkipBlankBytes(const char* p, const char* end) {
#if defined(__SSE2__)
    for (; end - p >= 16; p += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const unsigned others = ~static_cast<unsigned>(_mm_movemask_epi8(bytescan::BlankLanes(v))) & 0xFFFFu;
        if (others != 0) return p + __builtin_ctz(others);
    }
#endif
    while (p < end && IsBlankByte(*p)) ++p;
    return p;
}

// The first blank, "/", ">" or "[" in [p, end); end when there is none.
inline const char* FindNameDelimiter(const char* p, const char* end) {
#if defined(__SSE2__)
    for (; end - p >= 16; p += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const unsigned hits = static_cast<unsigned>(_mm_movemask_epi8(bytescan::NameDelimiterLanes(v)));
        if (hits != 0) return p + __builtin_ctz(hits);
    }
#endif
    while (p < end && !IsNameDelimiterByte(*p)) ++p;
    return p;
}

// The first `byte` in [p, end); end when there is none. Short runs are
// searched in place; a run longer than a few lanes goes to memchr.
inline const char* FindByte(const char* p, const char* end, char byte) {
#if defined(__SSE2__)
    const __m128i wanted = _mm_set1_epi8(byte);
    for (int lane = 0; lane < 4 && end - p >= 16; ++lane, p += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const unsigned hits = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, wanted)));
        if (hits != 0) return p + __builtin_ctz(hits);
    }
    if (end - p < 16) {
        while (p < end && *p != byte) ++p;
        return p;
    }
#endif
    const void* hit = std::memchr(p, byte, static_cast<size_t>(end - p));
    return hit ? static_cast<const char*>(hit) : end;
}

// The LF bytes in [p, end). With SSE2 each byte lane counts its matches
// down from zero (a match compares as -1); the lanes are summed before any
// can pass 255 matches.
inline int64_t CountLineFeeds(const char* p, const char* end) {
    int64_t n = 0;
#if defined(__SSE2__)
    const __m128i lineFeed = _mm_set1_epi8('\n');
    while (end - p >= 16) {
        __m128i lanes = _mm_setzero_si128();
        const char* stop = end - p >= 16 * 255 ? p + 16 * 255 : p + ((end - p) & ~int64_t{15});
        for (; p < stop; p += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            lanes = _mm_sub_epi8(lanes, _mm_cmpeq_epi8(v, lineFeed));
        }
        const __m128i sums = _mm_sad_epu8(lanes, _mm_setzero_si128());
        n += _mm_cvtsi128_si32(sums) + _mm_cvtsi128_si32(_mm_srli_si128(sums, 8));
    }
#endif
    for (; p < end; ++p) n += (*p == '\n');
    return n;
}

}  // namespace quiddoc
