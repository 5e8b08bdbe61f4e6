// The encoders' fuzzing entry: short, empty and extreme inputs and a few thousand random
// ones run through every encoder (under the sanitizers in the asan preset).
#include <gtest/gtest.h>

#include <vector>

#include "platform/display/encoder_fuzz.h"

namespace {

struct FuzzCase {
  const char* Name;
  std::vector<uint8_t> Input;
};

const FuzzCase FuzzCases[] = {
    {"empty", {}},
    {"one_byte", {7}},
    {"largest_frame_scale_4", {255, 255, 3, 1, 0, 8, 7, 255}},
    {"rows_reversed", {10, 10, 0, 0, 0, 20, 0, 12}},
    {"rows_above_the_picture", {10, 10, 0, 0, 0, 0, 0, 2}},
    {"all_rows", {20, 5, 1, 0, 0, 8, 0, 200, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
};

class EncoderFuzzEntry : public ::testing::TestWithParam<FuzzCase> {};

TEST_P(EncoderFuzzEntry, RunsEveryEncoder) {
  const FuzzCase& c = GetParam();
  const size_t written = EncodeFuzzInput(c.Input.data(), c.Input.size());
  EXPECT_GT(written, 0u);   // the whole frame and the deletion are always written
}

INSTANTIATE_TEST_SUITE_P(Inputs, EncoderFuzzEntry, ::testing::ValuesIn(FuzzCases),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace

TEST(EncoderFuzz, RandomInputsRunThrough) {
  uint32_t state = 12345;
  const auto next = [&state] { return static_cast<uint8_t>((state = state * 1664525 + 1013904223) >> 24); };
  for (int round = 0; round < 500; ++round) {
    std::vector<uint8_t> input(next() % 64 + (round % 10 == 0 ? 4000 : 0));
    for (uint8_t& byte : input) byte = next();
    EncodeFuzzInput(input.data(), input.size());
  }
}
