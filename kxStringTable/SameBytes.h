// Equality of two byte runs of one length, inline for the short texts that
// names and values mostly are: up to 16 bytes are compared with two
// overlapping loads of the widest size that fits, longer runs with memcmp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace quiddoc {

template <class T>
inline T LoadUnaligned(const char* p) {
    T value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

inline bool SameBytes(const char* a, const char* b, size_t n) {
    if (n >= 8) {
        if (n > 16) return std::memcmp(a, b, n) == 0;
        return ((LoadUnaligned<uint64_t>(a) ^ LoadUnaligned<uint64_t>(b)) |
                (LoadUnaligned<uint64_t>(a + n - 8) ^ LoadUnaligned<uint64_t>(b + n - 8))) == 0;
    }
    if (n >= 4) {
        return ((LoadUnaligned<uint32_t>(a) ^ LoadUnaligned<uint32_t>(b)) |
                (LoadUnaligned<uint32_t>(a + n - 4) ^ LoadUnaligned<uint32_t>(b + n - 4))) == 0;
    }
    if (n == 0) return true;
    return a[0] == b[0] && a[n / 2] == b[n / 2] && a[n - 1] == b[n - 1];
}

}  // namespace quiddoc
