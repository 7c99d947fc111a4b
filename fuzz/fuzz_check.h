// Checks of the fuzz targets. A failed check aborts, which both libFuzzer and
// the corpus replay report as a crash, with the input that caused it.
#ifndef fuzz_check_h
#define fuzz_check_h

#include <cstdio>
#include <cstdlib>

#define FUZZ_FAIL(what)                                                               \
  do {                                                                                \
    std::fprintf(stderr, "%s:%d: fuzz check failed: %s\n", __FILE__, __LINE__, what); \
    std::abort();                                                                     \
  } while (false)

#define FUZZ_CHECK(condition)                \
  do {                                       \
    if (!(condition)) FUZZ_FAIL(#condition); \
  } while (false)

#endif
