// SPDX-License-Identifier: MIT
// The sweep: points, strip marks and their colours, the order within a column, values
// out of range, and the 639 pauses of 100 ms (counted, not slept).
#include "tests/plot/plot_fixture.h"

namespace {

// Screen coordinates of a plot-area point on 640 x 480 (the area starts at row 17).
constexpr int Row(int areaRow) { return areaRow + 17; }
constexpr int StripTop = Row(437);
constexpr int StripBottom = Row(445);

// The colour of the strip mark of one column, which must fill the strip rows alone.
uint8_t Mark(const Screen& s, int column) {
  uint8_t colour = s.At(column, StripTop);
  for (int y = StripTop; y <= StripBottom; ++y)
    if (s.At(column, y) != colour) return 255;
  return colour;
}

TEST_F(PlotTest, TheFunctionXAtZoom50) {
  Screen s = Plot("x", 50);
  EXPECT_EQ(s.At(419, Row(122)), Yellow);       // col 100: x = 2, p = 100
  EXPECT_EQ(Mark(s, 419), Blue);
  EXPECT_EQ(s.At(519, Row(22)), Yellow);        // col 200: p = 200
  EXPECT_EQ(Mark(s, 569), Red);                 // col 250: p = 250 > 222
  EXPECT_EQ(Mark(s, 69), Red);                  // col -250
  EXPECT_EQ(s.At(319 + 222, Row(0)), Yellow);   // p = 222: the top row
  EXPECT_EQ(Mark(s, 319 + 223), Red);
  EXPECT_EQ(s.At(319 - 222, Row(444)), Yellow ^ Blue);   // point in the strip, then its mark
  EXPECT_EQ(s.At(639, StripTop), Black);        // the rightmost column is not traced
  EXPECT_EQ(s.At(319, Row(222)), Yellow);       // the origin point replaces the axes
  EXPECT_EQ(Mark(s, 319), White ^ Blue);        // a mark over the axis: exclusive or
  EXPECT_EQ(s.At(319, StripTop - 1), White);    // above the strip the axis is untouched
}

TEST_F(PlotTest, SweepPausesOncePerColumn) {
  Plot("x", 50);
  EXPECT_EQ(HeadlessCounts().Pauses, 639);
  EXPECT_EQ(HeadlessCounts().PauseMs, 63900);
  EXPECT_EQ(HeadlessCounts().KeyWaits, 1);
}

TEST_F(PlotTest, UndefinedColumnIsLightGreyAndTheNextIsEvaluatedAfresh) {
  Screen s = Plot("1/x", 30);
  EXPECT_EQ(Mark(s, 319), White ^ LightGray);   // x = 0, over the vertical axis
  EXPECT_EQ(s.At(319, Row(222)), White);        // no point at the origin
  EXPECT_EQ(Mark(s, 320), Red);                 // x = 1/30: 1/x = 30, p = 900
  EXPECT_EQ(Mark(s, 349), Blue);                // x = 1: p = 30
  EXPECT_EQ(s.At(349, Row(222 - 30)), Yellow);
  EXPECT_EQ(StatusCode, stOk);
}

TEST_F(PlotTest, HalvesRoundAwayFromZeroBeforeTheRangeTest) {
  Screen above = Plot("445/2", 1);              // 222.5 rounds to 223: off the area
  EXPECT_EQ(Mark(above, 100), Red);
  EXPECT_EQ(above.At(100, Row(0)), Black);
  Screen inside = Plot("2224/10", 1);           // 222.4 rounds to 222: the top row
  EXPECT_EQ(Mark(inside, 100), Blue);
  EXPECT_EQ(inside.At(100, Row(0)), Yellow);
}

TEST_F(PlotTest, AValueFarBeyondTheHalfHeightIsOffTheArea) {
  Screen s = Plot("65546", 1);
  EXPECT_EQ(Mark(s, 0), Red);
  EXPECT_EQ(Mark(s, 638), Red);
  EXPECT_EQ(s.At(0, Row(222 - 65546 % 65536)), Black);   // no wrapped-around point
}

TEST_F(PlotTest, AKeyDuringTheSweepEndsTheWaitAtOnceAndOtherStatusesStay) {
  FunctionText = "x";
  ZoomFactor = 50;
  ASSERT_TRUE(Tokenize(FunctionText));
  StatusCode = stBadInteger;                    // left behind by a refused zoom answer
  GraphicsControl(gcGraph);
  HeadlessEventAtPause(5, woKey);
  PlotFunction();
  EXPECT_EQ(HeadlessCounts().KeyWaits, 0);      // the queued key was there already
  EXPECT_EQ(StatusCode, stBadInteger);
  EXPECT_EQ(Mark(CopyScreen(), 419), Blue);
}

TEST_F(PlotTest, ValuesBeyondTheRangeOfRealOr32Bits) {
  Screen s = Plot("ex", 1);                     // e^x: finite up to x = 88, then infinite
  EXPECT_EQ(Mark(s, 319 + 5), Blue);            // e^5 = 148.4
  EXPECT_EQ(s.At(319 + 5, Row(222 - 148)), Yellow);
  EXPECT_EQ(Mark(s, 319 + 6), Red);             // e^6 = 403.4
  EXPECT_EQ(Mark(s, 319 + 88), Red);            // about 1.7e38: far beyond 32 bits
  EXPECT_EQ(Mark(s, 319 + 100), Red);           // infinite
  EXPECT_EQ(Mark(s, 319 - 100), Blue);          // e^-100 is 0
  Screen n = Plot("ex-ex", 1);                  // infinity minus infinity has no value
  EXPECT_EQ(Mark(n, 319 + 100), LightGray);
  EXPECT_EQ(Mark(n, 319 + 50), Blue);
}

TEST_F(PlotTest, ClosingTheWindowEndsTheSweepAndReleasesTheList) {
  FunctionText = "x";
  ZoomFactor = 50;
  ASSERT_TRUE(Tokenize(FunctionText));
  GraphicsControl(gcGraph);
  HeadlessEventAtPause(10, woClosed);
  PlotFunction();
  EXPECT_EQ(HeadlessCounts().Pauses, 10);
  EXPECT_TRUE(WindowClosed);
  Screen s = CopyScreen();
  EXPECT_EQ(Mark(s, 9), Red);                   // the tenth column was traced
  EXPECT_EQ(s.At(10, StripTop), Black);         // the eleventh never
  GraphicsControl(gcText);
  Screen next = Plot("x", 50);                  // the next plot runs whole
  EXPECT_FALSE(WindowClosed);
  EXPECT_EQ(Mark(next, 419), Blue);
}

}  // namespace
