// SPDX-License-Identifier: MIT
// The encoders' fuzzing entry: short, empty and extreme inputs and a few hundred random
// ones, each encoded by every encoder and decoded back into exactly the frame (under
// the sanitizers in the asan preset).
#include <gtest/gtest.h>

#include <vector>

#include "tests/fuzz/encoder_input.h"

namespace {

struct FuzzCase {
  const char* Name;
  std::vector<uint8_t> Input;
};

// width-1, height-1, scale, two-colour, top, bottom, left, right (two bytes each), pixels
const FuzzCase FuzzCases[] = {
    {"empty", {}},
    {"one_byte", {7}},
    {"largest_frame_scale_4", {95, 95, 3, 1, 0, 8, 7, 255, 0, 3, 8, 0}},
    {"rows_reversed", {10, 10, 0, 0, 0, 20, 0, 12, 0, 0, 0, 11}},
    {"rows_above_the_picture", {10, 10, 0, 0, 0, 0, 0, 2, 0, 0, 0, 11}},
    {"columns_left_of_the_picture", {10, 10, 1, 0, 0, 8, 0, 20, 0, 0, 0, 3}},
    {"one_column_scale_3", {20, 5, 2, 0, 0, 8, 0, 26, 0, 30, 0, 31, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
    {"all_rows", {20, 5, 1, 0, 0, 8, 0, 200, 0, 8, 0, 60, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
    {"empty_columns_inside_a_frame_column", {9, 0, 3, 0, 0, 0, 0, 50, 50, 50, 50, 50, 50}},
};

class EncoderFuzzEntry : public ::testing::TestWithParam<FuzzCase> {};

TEST_P(EncoderFuzzEntry, EveryEncoderShowsExactlyTheFrame) {
  const FuzzCase& c = GetParam();
  EXPECT_EQ(CheckEncoders(c.Input.data(), c.Input.size()), "");
}

INSTANTIATE_TEST_SUITE_P(Inputs, EncoderFuzzEntry, ::testing::ValuesIn(FuzzCases),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace

TEST(EncoderFuzz, RandomInputsShowExactlyTheirFrames) {
  uint32_t state = 12345;
  const auto next = [&state] { return static_cast<uint8_t>((state = state * 1664525 + 1013904223) >> 24); };
  for (int round = 0; round < 300; ++round) {
    std::vector<uint8_t> input(next() % 64 + (round % 10 == 0 ? 4000 : 0));
    for (uint8_t& byte : input) byte = next();
    if (round % 3 == 0 && input.size() > 2) input[0] = input[1] = static_cast<uint8_t>(input[0] % 40);
    ASSERT_EQ(CheckEncoders(input.data(), input.size()), "") << "round " << round;
  }
}
