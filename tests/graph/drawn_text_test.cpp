// SPDX-License-Identifier: MIT
// The record of drawn text: what OutTextXY drew (place, box, colour, direction, the
// characters drawn) and when a record ends: drawn over, another text on top, a new mode.
// A curve crossing a text keeps it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/graph/drawn_text.h"
#include "tests/graph/graph_support.h"

namespace {

class DrawnTextTest : public GraphTest {
 protected:
  void SetUp() override {
    GraphTest::SetUp();
    Start();
  }

  static std::vector<DrawnText> Alive() {
    std::vector<DrawnText> alive;
    for (const DrawnText& text : DrawnTexts())
      if (text.Alive) alive.push_back(text);
    return alive;
  }
};

struct RecordCase {
  const char* Name;
  uint16_t Direction;
  uint16_t Size;
  int16_t ViewX1, ViewY1;        // the viewport's corner (its far corner is the screen's)
  int16_t X, Y;                  // where the text is drawn, in the viewport
  const char* Text;
  DrawnText Want;                // the one record, on the screen
};

void PrintTo(const RecordCase& c, std::ostream* out) { *out << c.Name; }

//                                                                      want: x    y    w   h  cell vert colour
const RecordCase RecordCases[] = {
    {"Horizontal",          HorizDir, 1,   0,   0, 100, 50, "abc",       {100,  50, 24,  8,  8, false, 14, true, "abc"}},
    {"InAViewport",         HorizDir, 1,  10,  20,   5,  5, "xy",        { 15,  25, 16,  8,  8, false, 14, true, "xy"}},
    {"VerticalReadsUpward", VertDir,  1,   0,   0, 200, 100, "-12",      {200, 100,  8, 24,  8, true,  14, true, "-12"}},
    {"Magnified",           HorizDir, 2,   0,   0,  10, 10, "Q",         { 10,  10, 16, 16, 16, false, 14, true, "Q"}},
    {"ClippedAtTheRight",   HorizDir, 1,   0,   0, 620, 0, "abcdef",     {620,   0, 16,  8,  8, false, 14, true, "ab"}},
    {"VerticalClippedAtTop", VertDir, 1,   0,   0, 300, -8, "abc",       {300,   0,  8, 16,  8, true,  14, true, "ab"}},
};

class Records : public DrawnTextTest, public ::testing::WithParamInterface<RecordCase> {};

TEST_P(Records, OneForWhatWasDrawn) {
  const RecordCase& c = GetParam();
  SetViewPort(c.ViewX1, c.ViewY1, 639, 479, ClipOn);
  SetColor(Yellow);
  SetTextStyle(DefaultFont, c.Direction, c.Size);
  OutTextXY(c.X, c.Y, c.Text);
  const std::vector<DrawnText> alive = Alive();
  ASSERT_EQ(alive.size(), 1u);
  const DrawnText& got = alive[0];
  const DrawnText& want = c.Want;
  EXPECT_EQ(got.Text, want.Text);
  EXPECT_EQ(got.X, want.X);
  EXPECT_EQ(got.Y, want.Y);
  EXPECT_EQ(got.Width, want.Width);
  EXPECT_EQ(got.Height, want.Height);
  EXPECT_EQ(got.CellSize, want.CellSize);
  EXPECT_EQ(got.Vertical, want.Vertical);
  EXPECT_EQ(got.Colour, want.Colour);
}

INSTANTIATE_TEST_SUITE_P(Text, Records, ::testing::ValuesIn(RecordCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(DrawnTextTest, CharactersLeftOutAreNotInTheRecord) {
  SetViewPort(0, 0, 100, 479, ClipOn);
  SetTextStyle(DefaultFont, HorizDir, 1);
  OutTextXY(-4, 0, "abcdefghijklmnop");     // 'a' starts left of the viewport, the tail is past it
  const std::vector<DrawnText> alive = Alive();
  ASSERT_EQ(alive.size(), 1u);
  EXPECT_EQ(alive[0].Text, "bcdefghijklm");
  EXPECT_EQ(alive[0].X, 4);
}

TEST_F(DrawnTextTest, ACurveAcrossTheTextKeepsIt) {
  OutTextXY(100, 100, "8");
  const unsigned long version = DrawnTextsVersion();
  SetWriteMode(XORPut);
  SetColor(Yellow);
  Line(96, 104, 112, 104);                   // through the middle of the glyph
  EXPECT_EQ(Alive().size(), 1u);
  EXPECT_EQ(DrawnTextsVersion(), version);
}

TEST_F(DrawnTextTest, DrawnOverItEnds) {
  OutTextXY(100, 100, "8");
  const unsigned long version = DrawnTextsVersion();
  SetColor(Black);
  for (int16_t y = 100; y < 108; ++y) Line(100, y, 107, y);   // its box cleared
  EXPECT_TRUE(Alive().empty());
  EXPECT_NE(DrawnTextsVersion(), version);
}

TEST_F(DrawnTextTest, ANewTextOnTopEndsTheOneBelow) {
  OutTextXY(100, 100, "abc");
  OutTextXY(108, 104, "Z");
  const std::vector<DrawnText> alive = Alive();
  ASSERT_EQ(alive.size(), 1u);
  EXPECT_EQ(alive[0].Text, "Z");
}

TEST_F(DrawnTextTest, TheSameTextAgainIsKeptOnce) {
  OutTextXY(100, 100, "abc");
  const unsigned long version = DrawnTextsVersion();
  OutTextXY(100, 100, "abc");
  EXPECT_EQ(DrawnTexts().size(), 1u);
  EXPECT_EQ(DrawnTextsVersion(), version);
}

TEST_F(DrawnTextTest, ANewModeForgetsEveryText) {
  OutTextXY(100, 100, "abc");
  SetGraphMode(VGAHi);
  EXPECT_TRUE(DrawnTexts().empty());
  OutTextXY(100, 100, "abc");
  CloseGraph();
  EXPECT_TRUE(DrawnTexts().empty());
}

// In a two-colour mode the record holds the stored value, 1, as its pixels do.
TEST_F(DrawnTextTest, TheColourIsThePixelsValue) {
  CloseGraph();
  Start(CGADriver, CGAHi);
  SetColor(Yellow);
  OutTextXY(0, 0, "a");
  ASSERT_EQ(Alive().size(), 1u);
  EXPECT_EQ(Alive()[0].Colour, 1);
}

}  // namespace
