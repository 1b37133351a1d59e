// Address sanitizer hooks for code that manages its own memory: regions
// marked unusable make the sanitizer report any access to them.
#pragma once

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define QUIDDOC_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUIDDOC_ADDRESS_SANITIZER 1
#endif
#endif

#if defined(QUIDDOC_ADDRESS_SANITIZER)
#include <sanitizer/asan_interface.h>
#endif

namespace quiddoc {

inline void MarkUnusable(const void* region, size_t size) noexcept {
#if defined(QUIDDOC_ADDRESS_SANITIZER)
    ASAN_POISON_MEMORY_REGION(region, size);
#else
    (void)region;
    (void)size;
#endif
}

inline void MarkUsable(const void* region, size_t size) noexcept {
#if defined(QUIDDOC_ADDRESS_SANITIZER)
    ASAN_UNPOISON_MEMORY_REGION(region, size);
#else
    (void)region;
    (void)size;
#endif
}

}  // namespace quiddoc
