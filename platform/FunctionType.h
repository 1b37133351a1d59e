// std::function at the smallest cost to every file that includes a public
// header (the events are std::function members). With libstdc++, <functional>
// also brings the searchers, std::bind and most of <algorithm>; its own
// std::function header is taken when present. Any other standard library gets
// <functional>.
#pragma once

#include <version>

#if defined(__GLIBCXX__) && defined(__has_include)
#if __has_include(<bits/std_function.h>)
#include <bits/std_function.h>
#define QUIDDOC_HAS_LIGHT_FUNCTION 1
#endif
#endif
#ifndef QUIDDOC_HAS_LIGHT_FUNCTION
#include <functional>
#endif
