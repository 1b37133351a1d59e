// The guide's samples run as tests: SAMPLE_CHECK ends the program with status
// 1 and the failed condition when a documented result does not hold.
#pragma once

#include <cstdio>
#include <cstdlib>

#define SAMPLE_CHECK(condition)                                                                   \
    do {                                                                                          \
        if (!(condition)) {                                                                       \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition);  \
            std::exit(1);                                                                         \
        }                                                                                         \
    } while (0)
