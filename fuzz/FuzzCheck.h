// Checks of the fuzz targets: a broken property aborts, so that libFuzzer
// keeps the input that broke it, with a line saying which property it was.
#pragma once

#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(Condition, Message)                                                   \
  do {                                                                                   \
    if (!(Condition)) {                                                                  \
      std::fprintf(stderr, "%s:%d: %s (%s)\n", __FILE__, __LINE__, Message, #Condition); \
      std::abort();                                                                      \
    }                                                                                    \
  } while (0)
