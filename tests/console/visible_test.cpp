// Control characters made visible for a terminal: what each kind of byte becomes.
#include <gtest/gtest.h>

#include <string>

#include "platform/console/visible.h"

namespace {

struct VisibleCase {
  const char* Name;
  std::string Text;
  std::string Shown;
};

const VisibleCase VisibleCases[] = {
    // name                       text                                shown
    {"PlainTextStays",            "sin(x)*2 + e x",                   "sin(x)*2 + e x"},
    {"EscapeAndBell",             "\x1b]2;title\x07",                 "^[]2;title^G"},
    {"CursorMove",                "\x1b[2J\x1b[H",                    "^[[2J^[[H"},
    {"NulTabCarriageReturn",      std::string("a\0b\tc\r", 6),        "a^@b^Ic^M"},
    {"Delete",                    "x\x7f",                            "x^?"},
    {"Utf8Stays",                 "\xc3\xa8\xe6\xbc\xa2",             "\xc3\xa8\xe6\xbc\xa2"},
    {"C1ControlInUtf8",           "\xc2\x9b" "2J",                    "M-^[2J"},
    {"StrayC1Byte",               "\x9b" "2J",                        "M-^[2J"},
    {"StrayLeadByte",             "\xc3(",                            "M-C("},
    {"NoBreakSpaceStays",         "\xc2\xa0",                         "\xc2\xa0"},
};

class Visible : public testing::TestWithParam<VisibleCase> {};

TEST_P(Visible, ShowsControlCharacters) {
  EXPECT_EQ(VisibleText(GetParam().Text), GetParam().Shown);
}

INSTANTIATE_TEST_SUITE_P(Text, Visible, testing::ValuesIn(VisibleCases),
                         [](const testing::TestParamInfo<VisibleCase>& info) { return info.param.Name; });

}  // namespace
