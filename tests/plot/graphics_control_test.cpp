// SPDX-License-Identifier: MIT
// Graphics mode control: start-up with and without a display, the alternation of text
// and graphics with the defaults restored, and the commands that do nothing.
#include "tests/plot/plot_fixture.h"

namespace {

// Drives GraphicsControl through its commands and checks what they leave in the drawing settings,
// StatusCode, the screen size and the headless window. The tests start from the fixture's SetUp,
// which has run gcInit and then gcText, so graphics are initialised but text mode is on. TearDown
// sends gcClose after every test.
TEST_F(PlotTest, AfterAPlotTextThenGraphGivesTheDefaultsAgain) {
  SetViewPort(10, 20, 100, 200, false);
  SetColor(Red);
  SetWriteMode(XORPut);
  SetTextStyle(DefaultFont, VertDir, 2);
  MoveTo(5, 5);
  GraphicsControl(gcText);
  EXPECT_FALSE(DisplayActive());
  GraphicsControl(gcGraph);
  EXPECT_TRUE(DisplayActive());
  EXPECT_EQ(ScreenMaxX, 639);
  EXPECT_EQ(ScreenMaxY, 479);
  ViewPortType view{};
  GetViewSettings(view);
  EXPECT_EQ(view.X1, 0);
  EXPECT_EQ(view.Y1, 0);
  EXPECT_EQ(view.X2, 639);
  EXPECT_EQ(view.Y2, 479);
  EXPECT_TRUE(view.Clip);
  EXPECT_EQ(GetColor(), White);
  TextSettingsType text{};
  GetTextSettings(text);
  EXPECT_EQ(text.Direction, HorizDir);
  EXPECT_EQ(text.CharSize, 1);
  LineTo(9, 0);                                  // from the current position (0, 0)
  EXPECT_EQ(GetPixel(0, 0), White);
  Line(0, 0, 9, 0);                              // CopyPut again: drawn twice, still lit
  EXPECT_EQ(GetPixel(5, 0), White);
}

TEST_F(PlotTest, TextModeTwiceLeavesTheScreenAlone) {
  GraphicsControl(gcGraph);
  GraphicsControl(gcText);
  // A baseline, not a fixed number, because SetUp and the lines above have already sent gcText.
  const int hides = HeadlessCounts().Hides;
  GraphicsControl(gcText);
  EXPECT_EQ(HeadlessCounts().Hides, hides);
  EXPECT_FALSE(DisplayActive());
}

TEST_F(PlotTest, CommandsOutsideTheFourChangeNothingAndReturnFalse) {
  GraphicsControl(gcGraph);
  SetColor(Red);
  PutPixel(3, 3, Yellow);
  StatusCode = stOk;
  // The counter is an int because a uint8_t could never pass 255 and the loop would not end.
  for (int command = 4; command <= 255; ++command)
    ASSERT_FALSE(GraphicsControl(static_cast<uint8_t>(command))) << command;
  EXPECT_TRUE(DisplayActive());
  EXPECT_EQ(GetColor(), Red);
  EXPECT_EQ(GetPixel(3, 3), Yellow);
  EXPECT_EQ(StatusCode, stOk);
  // These valid commands return false as well, so false alone does not mean that a command was
  // refused.
  EXPECT_FALSE(GraphicsControl(gcText));
  EXPECT_FALSE(GraphicsControl(gcGraph));
}

TEST_F(PlotTest, WithoutADisplayInitFailsWithNoGraphics) {
  GraphicsControl(gcClose);
  HeadlessReset();
  HeadlessSetDisplayAvailable(false);
  // A marker that is no mode's last column, so a write by the failing gcInit would show.
  ScreenMaxX = 123;
  StatusCode = stOk;
  EXPECT_FALSE(GraphicsControl(gcInit));
  EXPECT_EQ(StatusCode, stNoGraphics);
  EXPECT_EQ(ScreenMaxX, 123);                   // left as it was
  EXPECT_FALSE(DisplayActive());
}

TEST_F(PlotTest, EachModeChangeTogglesTheWindow) {
  GraphicsControl(gcGraph);
  DisplayPresent();
  EXPECT_TRUE(HeadlessVisible());
  GraphicsControl(gcText);
  EXPECT_FALSE(HeadlessVisible());
  GraphicsControl(gcClose);
  // Read before TearDown sends a second gcClose.
  EXPECT_EQ(HeadlessCounts().Closes, 1);
}

}  // namespace
