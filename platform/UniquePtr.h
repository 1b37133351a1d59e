// std::unique_ptr and std::make_unique at the smallest cost to every file that
// includes a public header. With libstdc++, <memory> also brings shared
// pointers, allocators and the uninitialized algorithms, about a third of what
// the chief header would otherwise preprocess to; its own unique_ptr header is
// taken when present. Any other standard library gets <memory>.
#pragma once

#include <version>

#if defined(__GLIBCXX__) && defined(__has_include)
#if __has_include(<bits/unique_ptr.h>)
#include <bits/unique_ptr.h>
#define QUIDDOC_HAS_LIGHT_UNIQUE_PTR 1
#endif
#endif
#ifndef QUIDDOC_HAS_LIGHT_UNIQUE_PTR
#include <memory>
#endif
