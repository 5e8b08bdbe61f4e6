// SPDX-License-Identifier: MIT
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

// Cut to a number of characters: a UTF-8 character counts one, a caret notation is never
// cut in two.
struct CutCase {
  const char* Name;
  std::string Text;
  size_t MaxChars;
  std::string Shown;
};

const CutCase CutCases[] = {
    // name                       text                          max  shown
    {"ShortTextWhole",            "sin(x)",                     126, "sin(x)"},
    {"PlainTextCut",              "sin(x)",                     3,   "sin"},
    {"CaretPairNotCutInTwo",      "ab\x1b[",                    3,   "ab"},
    {"CaretPairFits",             "ab\x1b[",                    4,   "ab^["},
    {"C1NeverCutInFour",          "a\xc2\x9b" "2J",              4,   "a"},
    {"C1Fits",                    "a\xc2\x9b" "2J",              7,   "aM-^[2J"},
    {"Utf8CountsOne",             "\xe6\xbc\xa2\xe6\xbc\xa2x",    2,   "\xe6\xbc\xa2\xe6\xbc\xa2"},
    {"NothingFits",               "\x1b",                       1,   ""},
};

void PrintTo(const CutCase& c, std::ostream* out) { *out << c.Name; }

class VisibleCut : public testing::TestWithParam<CutCase> {};

TEST_P(VisibleCut, KeepsWholeCharacters) {
  EXPECT_EQ(VisibleText(GetParam().Text, GetParam().MaxChars), GetParam().Shown);
}

INSTANTIATE_TEST_SUITE_P(Text, VisibleCut, testing::ValuesIn(CutCases),
                         [](const testing::TestParamInfo<CutCase>& info) { return info.param.Name; });

TEST_P(Visible, ShowsControlCharacters) {
  EXPECT_EQ(VisibleText(GetParam().Text), GetParam().Shown);
}

INSTANTIATE_TEST_SUITE_P(Text, Visible, testing::ValuesIn(VisibleCases),
                         [](const testing::TestParamInfo<VisibleCase>& info) { return info.param.Name; });

}  // namespace
