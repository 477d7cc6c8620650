#pragma once

#include <cstdio>
#include <cstdlib>

// A property every input must keep: a broken one names itself and stops the
// fuzzer, which saves the input.
#define Require(condition)                                        \
  do {                                                            \
    if (!(condition)) {                                           \
      std::fprintf(stderr, "property failed: %s\n", #condition); \
      std::abort();                                               \
    }                                                             \
  } while (0)
