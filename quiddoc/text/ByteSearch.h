// The first of either of two bytes in a text, in one pass: sixteen bytes at
// a time with SSE2 where the target has it (every x86-64), eight at a time
// in a machine word elsewhere and for shorter runs, four to seven bytes in
// one word made of two overlapping halves. Nothing at or past the end of the
// text is read. The same words find the first and the last byte that is no
// blank.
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

// The bytes of word above 0x20 (the bytes that are no blanks), as their
// high bits; exact in every byte, as no sum carries into the next.
inline uint64_t NonBlankBytes(uint64_t word) {
    return (((word & ~kHighBits) + 0x5F5F5F5F5F5F5F5Full) | word) & kHighBits;
}

// Bytes 0 to 3 of the result are the first four bytes at p, bytes 4 to 7
// the last four of the n (4 to 7) bytes there.
inline uint64_t LoadEnds(const char* p, size_t n) { return LoadHalfWord(p) | LoadHalfWord(p + n - 4) << 32; }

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

// The index of the first byte of text above 0x20 (no blank); text.size()
// when every byte is a blank. Eight bytes at a time, the last word
// overlapping the one before it.
inline size_t FirstNonBlankByte(std::string_view text) {
    using namespace bytesearch;
    const char* const p = text.data();
    const size_t size = text.size();
    if (size >= 8) {
        for (size_t at = 0;; at += 8) {
            if (at > size - 8) at = size - 8;
            if (const uint64_t hits = NonBlankBytes(LoadWord(p + at)))
                return at + static_cast<size_t>(std::countr_zero(hits)) / 8;
            if (at == size - 8) return size;
        }
    }
    if (size >= 4) {
        const uint64_t hits = NonBlankBytes(LoadEnds(p, size));
        if (!hits) return size;
        const size_t byte = static_cast<size_t>(std::countr_zero(hits)) / 8;
        return byte < 4 ? byte : size - 4 + (byte - 4);
    }
    for (size_t at = 0; at < size; ++at)
        if (static_cast<unsigned char>(p[at]) > 0x20) return at;
    return size;
}

// One past the last byte of text above 0x20; 0 when every byte is a blank.
inline size_t EndOfNonBlankBytes(std::string_view text) {
    using namespace bytesearch;
    const char* const p = text.data();
    const size_t size = text.size();
    auto lastHit = [](uint64_t hits) { return static_cast<size_t>(63 - std::countl_zero(hits)) / 8; };
    if (size >= 8) {
        for (size_t end = size;; end -= 8) {  // the word before end
            if (end < 8) end = 8;
            if (const uint64_t hits = NonBlankBytes(LoadWord(p + end - 8))) return end - 8 + lastHit(hits) + 1;
            if (end == 8) return 0;
        }
    }
    if (size >= 4) {
        const uint64_t hits = NonBlankBytes(LoadEnds(p, size));
        if (!hits) return 0;
        const size_t byte = lastHit(hits);
        return (byte >= 4 ? size - 4 + (byte - 4) : byte) + 1;
    }
    for (size_t end = size; end > 0; --end)
        if (static_cast<unsigned char>(p[end - 1]) > 0x20) return end;
    return 0;
}

// The first a or b in [p, end); end when there is none.
inline const char* FindEitherByteIn(const char* p, const char* end, char a, char b) {
    return p + FindEitherByte(std::string_view(p, static_cast<size_t>(end - p)), 0, a, b);
}

}  // namespace quiddoc
