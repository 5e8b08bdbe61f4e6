// SPDX-License-Identifier: MIT
// The conversion of the zoom answer to a signed 32-bit integer.
#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>

#include "platform/integer.h"

namespace {

// Two tables drive the tests: one pairs each text with the number TextToInt32 must store, the
// other lists texts it must refuse. Both loops preset the result to 12345, which no table row
// holds, so a result that was never written shows up in either test.
struct Accepted {
  std::string_view text;
  int32_t value;
};

constexpr Accepted AcceptedAnswers[] = {
    {"100", 100},           {" 100", 100},           {"   7", 7},
    {"+7", 7},              {"-250", -250},          {"0", 0},
    {"-0", 0},              {"$0", 0},               {"$3E8", 1000},
    {"$3e9", 1001},         {"-$10", -16},           {"+$fF", 255},
    {"007", 7},             {"2147483647", 2147483647},
    {"-2147483648", INT32_MIN},                      {"$7FFFFFFF", INT32_MAX},
    {"-$80000000", INT32_MIN},                       {"00000000000000000001", 1},
};

// The sign comes before the $ of a hexadecimal number, and the range is checked with it:
// -$80000000 is the lowest value, while $80000000 is one too many.
constexpr std::string_view RefusedAnswers[] = {
    "", " ", "   ", "abc", "12x", "+", "-", "$", "+$", "$G", "100 ", "1 0", "--1",
    "+-1", "$-1", "1e3", "1.0", "\t1", "2147483648", "-2147483649", "$80000000",
    "$FFFFFFFF", "99999999999999999999",
};

TEST(ZoomConversion, AcceptedAnswersGiveTheirValue) {
  for (const Accepted& c : AcceptedAnswers) {
    int32_t value = 12345;
    EXPECT_TRUE(TextToInt32(c.text, value)) << '"' << c.text << '"';
    EXPECT_EQ(value, c.value) << '"' << c.text << '"';
  }
}

TEST(ZoomConversion, RefusedAnswersLeaveTheResultAlone) {
  for (std::string_view text : RefusedAnswers) {
    int32_t value = 12345;
    EXPECT_FALSE(TextToInt32(text, value)) << '"' << text << '"';
    EXPECT_EQ(value, 12345) << '"' << text << '"';
  }
}

}  // namespace
