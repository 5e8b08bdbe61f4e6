// SPDX-License-Identifier: MIT
// Texts keep their first 255 characters, however they are joined.
#include <gtest/gtest.h>

#include <string>

#include "platform/text.h"

TEST(Text, CutKeepsTheFirst255Characters) {
  EXPECT_EQ(CutText(std::string(300, 'a')), std::string(255, 'a'));
  EXPECT_EQ(CutText("abc"), "abc");
  EXPECT_EQ(CutText(""), "");
}

TEST(Text, JoinCutsTheWholeResult) {
  std::string left(250, 'l');
  EXPECT_EQ(JoinText({left, "123456789"}), left + "12345");
  EXPECT_EQ(JoinText({"y = ", "x", "]"}), "y = x]");
}
