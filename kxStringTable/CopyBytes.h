// Copy of a byte run into a separate place, inline for the short texts that
// names and values mostly are: up to 16 bytes are moved with two
// overlapping loads and stores of the widest size that fits, longer runs
// with memcpy. Nothing outside [to, to + n) is written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "kxStringTable/SameBytes.h"

namespace quiddoc {

template <class T>
inline void StoreUnaligned(char* p, T value) {
    std::memcpy(p, &value, sizeof value);
}

// to and from do not overlap.
inline void CopyBytes(char* to, const char* from, size_t n) {
    if (n > 16) {
        std::memcpy(to, from, n);
    } else if (n >= 8) {
        const auto head = LoadUnaligned<uint64_t>(from);
        const auto tail = LoadUnaligned<uint64_t>(from + n - 8);
        StoreUnaligned(to, head);
        StoreUnaligned(to + n - 8, tail);
    } else if (n >= 4) {
        const auto head = LoadUnaligned<uint32_t>(from);
        const auto tail = LoadUnaligned<uint32_t>(from + n - 4);
        StoreUnaligned(to, head);
        StoreUnaligned(to + n - 4, tail);
    } else if (n > 0) {
        to[0] = from[0];
        to[n / 2] = from[n / 2];
        to[n - 1] = from[n - 1];
    }
}

}  // namespace quiddoc
