// SPDX-License-Identifier: MIT
// The check of the fuzz targets: a broken property is reported with its reason and ends
// the run, so that libFuzzer records the input that broke it.
#pragma once

#include <cstdio>
#include <cstdlib>

[[noreturn]] inline void FuzzFailure(const char* file, int line, const char* what) {
  std::fprintf(stderr, "%s:%d: property broken: %s\n", file, line, what);
  std::abort();
}

#define FUZZ_REQUIRE(condition, what) \
  do {                                \
    if (!(condition)) FuzzFailure(__FILE__, __LINE__, what); \
  } while (false)
