// The first of either of two bytes in a text, in one pass: sixteen bytes at
// a time with SSE2 where the target has it (every x86-64), eight at a time
// in a machine word elsewhere and for shorter runs, four to seven bytes in
// one word made of two overlapping halves. Nothing at or past the end of the
// text is read.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quiddoc {

namespace bytesearch {

constexpr uint64_t kLowBits = 0x0101010101010101ull;
constexpr uint64_t kHighBits = 0x8080808080808080ull;

// The bytes of word equal to the byte that pattern repeats, as their high
// bits; exact up to the lowest match (a borrow may mark bytes above it), so
// only the lowest one is read.
inline uint64_t MatchingBytes(uint64_t word, uint64_t pattern) {
    const uint64_t x = word ^ pattern;
    return (x - kLowBits) & ~x & kHighBits;
}

// Eight bytes with the first in the lowest byte, whatever the byte order.
inline uint64_t LoadWord(const char* p) {
    uint64_t word;
    std::memcpy(&word, p, sizeof word);
    if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
    return word;
}

// Four bytes the same way, in the low half of the result.
inline uint64_t LoadHalfWord(const char* p) {
    uint32_t half;
    std::memcpy(&half, p, sizeof half);
    if constexpr (std::endian::native == std::endian::big) half = __builtin_bswap32(half);
    return half;
}

}  // namespace bytesearch

// The index of the first a or b in text at or after from; text.size() when
// there is none.
inline size_t FindEitherByte(std::string_view text, size_t from, char a, char b) {
    const char* const begin = text.data();
    const size_t size = text.size();
    if (from >= size) return size;
    const char* p = begin + from;
#if defined(__SSE2__)
    if (size - from >= 16) {
        const __m128i wantA = _mm_set1_epi8(a);
        const __m128i wantB = _mm_set1_epi8(b);
        auto hitsIn = [&](const char* at) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
            return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, wantA), _mm_cmpeq_epi8(v, wantB))));
        };
        // The last block overlaps the one before it rather than reading past
        // the end; the bytes it shares were found clear already.
        const char* const last = begin + size - 16;
        for (;; p += 16) {
            if (p > last) p = last;
            if (const unsigned hits = hitsIn(p)) return static_cast<size_t>(p - begin) + __builtin_ctz(hits);
            if (p == last) return size;
        }
    }
#endif
    using namespace bytesearch;
    const uint64_t patternA = kLowBits * static_cast<unsigned char>(a);
    const uint64_t patternB = kLowBits * static_cast<unsigned char>(b);
    if (size - from >= 8) {
        const char* const last = begin + size - 8;
        for (;; p += 8) {
            if (p > last) p = last;
            const uint64_t word = LoadWord(p);
            if (const uint64_t hits = MatchingBytes(word, patternA) | MatchingBytes(word, patternB))
                return static_cast<size_t>(p - begin) + static_cast<size_t>(__builtin_ctzll(hits)) / 8;
            if (p == last) return size;
        }
    }
    // Four to seven bytes: the first four and the last four as one word, so
    // that its lowest match is the first in the text.
    if (const size_t left = size - from; left >= 4) {
        const uint64_t word = LoadHalfWord(p) | LoadHalfWord(p + left - 4) << 32;
        const uint64_t hits = MatchingBytes(word, patternA) | MatchingBytes(word, patternB);
        if (!hits) return size;
        const size_t byte = static_cast<size_t>(__builtin_ctzll(hits)) / 8;
        return from + (byte < 4 ? byte : left - 4 + (byte - 4));
    }
    for (const char* end = begin + size; p < end; ++p)
        if (*p == a || *p == b) return static_cast<size_t>(p - begin);
    return size;
}

// The first a or b in [p, end); end when there is none.
inline const char* FindEitherByteIn(const char* p, const char* end, char a, char b) {
    return p + FindEitherByte(std::string_view(p, static_cast<size_t>(end - p)), 0, a, b);
}

}  // namespace quiddoc
