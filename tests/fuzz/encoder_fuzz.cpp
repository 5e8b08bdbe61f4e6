// SPDX-License-Identifier: MIT
// Fuzz target: the kitty and sixel encoders, whose output is decoded back and compared
// with the frame it shows.
#include <cstddef>
#include <cstdint>
#include <string>

#include "tests/fuzz/encoder_input.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string wrong = CheckEncoders(data, size);
  FUZZ_REQUIRE(wrong.empty(), wrong.c_str());
  return 0;
}
