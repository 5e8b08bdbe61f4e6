// SPDX-License-Identifier: MIT
// Text in the default font: its size, where the glyphs land in both directions, which
// pixels it sets, and the rule that a character is drawn only when its whole cell is
// inside the viewport.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <string>
#include <vector>

#include "platform/graph/font.h"
#include "tests/graph/graph_support.h"

namespace {

// The glyph as a picture, as the font's sheet draws it.
std::vector<std::string> GlyphPicture(char c) {
  std::vector<std::string> rows;
  for (uint8_t bits : GlyphOf(static_cast<unsigned char>(c))) {
    std::string row;
    for (int col = 0; col < 8; ++col) row += bits & (0x80 >> col) ? 'X' : '.';
    rows.push_back(row);
  }
  return rows;
}

// The number of pixels the glyph sets.
int GlyphPixels(char c) {
  int count = 0;
  for (uint8_t bits : GlyphOf(static_cast<unsigned char>(c))) count += std::popcount(bits);
  return count;
}

struct SizeCase {
  const char* Name;
  const char* Text;
  uint16_t CharSize;
  uint16_t Direction;
  int16_t Width;
  int16_t Height;
};

const SizeCase Sizes[] = {
    // name          text              size  direction  width  height
    {"Empty",        "",               1,    HorizDir,  0,     8},
    {"One",          "A",              1,    HorizDir,  8,     8},
    {"Caption",      "sin(x)",         1,    HorizDir,  48,    8},
    {"Unprintable",  "\x01\x7f\xe8",   1,    HorizDir,  24,    8},
    {"Vertical",     "-12",            1,    VertDir,   24,    8},
    {"Twice",        "AB",             2,    HorizDir,  32,    16},
    {"SizeZero",     "AB",             0,    HorizDir,  16,    8},
    {"SizeCapped",   "A",              99,   HorizDir,  80,    80},
};

class SizeTable : public GraphTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(SizeTable, WidthIsEightPerCharacterAndHeightEight) {
  const SizeCase& c = GetParam();
  Start();
  SetTextStyle(DefaultFont, c.Direction, c.CharSize);
  EXPECT_EQ(TextWidth(c.Text), c.Width);
  EXPECT_EQ(TextHeight(c.Text), c.Height);
}

INSTANTIATE_TEST_SUITE_P(Texts, SizeTable, ::testing::ValuesIn(Sizes),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(GraphTest, HorizontalTextPutsEachGlyphAtItsCell) {
  Start();
  OutTextXY(10, 20, "LT");
  EXPECT_EQ(Picture(10, 20, 8, 8), GlyphPicture('L'));
  EXPECT_EQ(Picture(18, 20, 8, 8), GlyphPicture('T'));
  EXPECT_EQ(SetPixelCount(), GlyphPixels('L') + GlyphPixels('T'));
  EXPECT_EQ(GetPixel(10, 20), White);
}

TEST_F(GraphTest, VerticalTextReadsUpwardWithGlyphTopsToTheLeft) {
  Start();
  SetTextStyle(DefaultFont, VertDir, 1);
  OutTextXY(10, 20, "LT");
  // The box runs 16 pixels down and 8 to the right; "L", the first character, is in the
  // bottom cell, turned a quarter turn anticlockwise: its stem lies along the bottom and
  // its foot on the right.
  const std::vector<std::string> expected = {
      // "T": the bar on the left, the stem across the middle
      "........",
      "X.......",
      "X.......",
      "XXXXXXX.",
      "XXXXXXX.",
      "X.......",
      "X.......",
      "........",
      // "L"
      "........",
      "......X.",
      "......X.",
      "......X.",
      "......X.",
      "......X.",
      "XXXXXXX.",
      "XXXXXXX.",
  };
  EXPECT_EQ(Picture(10, 20, 8, 16), expected);
  EXPECT_EQ(SetPixelCount(), GlyphPixels('L') + GlyphPixels('T'));
}

TEST_F(GraphTest, TextSetsOnlyTheGlyphPixels) {
  Start();
  for (int16_t y = 0; y < 8; ++y) Line(0, y, 7, y);   // a white cell
  SetColor(Red);
  OutTextXY(0, 0, "O");
  const std::vector<std::string> glyph = GlyphPicture('O');
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(GetPixel(x, y), glyph[y][x] == 'X' ? Red : White);
}

TEST_F(GraphTest, TextAlwaysReplacesEvenInXorPut) {
  Start();
  SetWriteMode(XORPut);
  SetColor(Yellow);
  OutTextXY(0, 0, "H");
  OutTextXY(0, 0, "H");
  EXPECT_EQ(Picture(0, 0, 8, 8), GlyphPicture('H'));
  EXPECT_EQ(GetPixel(0, 0), Yellow);
}

TEST_F(GraphTest, SizeTwoDoublesEveryPixel) {
  Start();
  OutTextXY(0, 0, "R");
  const std::vector<std::string> single = Picture(0, 0, 8, 8);
  SetTextStyle(DefaultFont, HorizDir, 2);
  OutTextXY(100, 100, "R");
  const std::vector<std::string> doubled = Picture(100, 100, 16, 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) EXPECT_EQ(doubled[y][x], single[y / 2][x / 2]) << x << "," << y;
}

TEST_F(GraphTest, OutTextXYLeavesTheCurrentPosition) {
  Start();
  MoveTo(100, 100);
  OutTextXY(0, 0, "abc");
  LineTo(100, 100);
  EXPECT_EQ(GetPixel(100, 100), White);
  EXPECT_EQ(GetPixel(99, 99), 0);
}

TEST_F(GraphTest, OnlyTheDefaultFontExists) {
  Start();
  SetTextStyle(DefaultFont, VertDir, 2);
  SetTextStyle(3, HorizDir, 1);
  EXPECT_EQ(GraphResult(), grInvalidFontNum);
  TextSettingsType text{};
  GetTextSettings(text);
  EXPECT_EQ(text.Font, DefaultFont);
  EXPECT_EQ(text.Direction, VertDir);
  EXPECT_EQ(text.CharSize, 2);
}

TEST_F(GraphTest, CharactersOutsideTheFontTakeABlankCell) {
  Start();
  OutTextXY(0, 0, "\x01" "A\xff");
  EXPECT_EQ(Picture(0, 0, 8, 8), GlyphPicture(' '));
  EXPECT_EQ(Picture(8, 0, 8, 8), GlyphPicture('A'));
  EXPECT_EQ(Picture(16, 0, 8, 8), GlyphPicture(' '));
}

// The viewport of the clipping cases: screen columns 100..199, rows 100..149 (relative
// 0..99 and 0..49). Text "AB": which of the two cells are drawn.
struct ClipTextCase {
  const char* Name;
  uint16_t Direction;
  int16_t X, Y;
  bool FirstDrawn;
  bool SecondDrawn;
};

const ClipTextCase ClipTexts[] = {
    // name                 direction  x     y     "A"    "B"
    {"Inside",              HorizDir,  0,    0,    true,  true},
    {"LeftByOne",           HorizDir,  -1,   0,    false, true},
    {"RightByOne",          HorizDir,  85,   0,    true,  false},
    {"RightExactly",        HorizDir,  84,   42,   true,  true},
    {"TopByOne",            HorizDir,  10,   -1,   false, false},
    {"BottomByOne",         HorizDir,  10,   43,   false, false},
    {"VerticalInside",      VertDir,   92,   34,   true,  true},
    {"VerticalBottomByOne", VertDir,   10,   35,   false, true},
    {"VerticalTopByOne",    VertDir,   10,   -1,   true,  false},
    {"VerticalRightByOne",  VertDir,   93,   0,    false, false},
    {"VerticalLeftByOne",   VertDir,   -1,   0,    false, false},
};

class ClipTextTable : public GraphTest, public ::testing::WithParamInterface<ClipTextCase> {};

TEST_P(ClipTextTable, ACharacterIsDrawnOnlyWithItsWholeCellInside) {
  const ClipTextCase& c = GetParam();
  Start();
  SetViewPort(100, 100, 199, 149, ClipOn);
  SetTextStyle(DefaultFont, c.Direction, 1);
  OutTextXY(c.X, c.Y, "AB");
  // Turning a glyph changes no count.
  const int expected = (c.FirstDrawn ? GlyphPixels('A') : 0) + (c.SecondDrawn ? GlyphPixels('B') : 0);
  EXPECT_EQ(SetPixelCount(), expected);
}

INSTANTIATE_TEST_SUITE_P(Edges, ClipTextTable, ::testing::ValuesIn(ClipTexts),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(GraphTest, WithClippingOffACellMayCrossTheViewPortEdge) {
  Start();
  SetViewPort(100, 100, 199, 149, false);
  OutTextXY(-4, 0, "L");
  EXPECT_EQ(Picture(96, 100, 8, 8), GlyphPicture('L'));
}

TEST_F(GraphTest, TextOffTheScreenWithClippingOffIsCutAtTheScreen) {
  Start();
  SetViewPort(0, 0, 639, 479, false);
  OutTextXY(636, 476, "W");
  OutTextXY(-32768, -32768, "W");
  OutTextXY(32767, 32767, "W");
  std::vector<std::string> quarter;
  for (int r = 0; r < 4; ++r) quarter.push_back(GlyphPicture('W')[r].substr(0, 4));
  EXPECT_EQ(Picture(636, 476, 4, 4), quarter);
  int inQuarter = 0;
  for (const std::string& row : quarter) inQuarter += static_cast<int>(std::count(row.begin(), row.end(), 'X'));
  EXPECT_EQ(SetPixelCount(), inQuarter);
}

}  // namespace
