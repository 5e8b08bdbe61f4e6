// SPDX-License-Identifier: MIT
// The plot screen on 640 x 480 and the other modes: caption boxes and where their
// captions start, the plot area, the axes, ticks, mirrored ticks and labels.
#include <string>

#include "tests/plot/plot_fixture.h"

namespace {

// The plot area of the 640 x 480 screen: rows 17 to 462, so W = 639 and H = 445.
void PlotArea480() { SetViewPort(0, 17, 639, 462, ClipOn); }

// Draws the axes without captions or curve. DrawAxes takes its scale from the global ZoomFactor
// and its area from the current viewport, so both are set first. Call it inside Alone, which
// enters graphics mode before drawing.
void AxesAt(int16_t zoom) {
  PlotArea480();
  ZoomFactor = zoom;
  DrawAxes();
}

// Captions are centred on column 319 with 8 pixels a character. The top one has 33 characters, so
// it starts at 319 - 4 * 33 = 187, and the bottom one has 22, giving 319 - 88 = 231.
TEST_F(PlotTest, CaptionBoxesAndCaptionsOf640x480) {
  Screen plot = Plot("sin(x)", 50);
  Screen expected = Alone([] {
    Rectangle(0, 0, 639, 16);
    OutTextXY(187, 4, "y = sin(x) [fattore di zoom: 50x]");
    Rectangle(0, 463, 639, 479);
    OutTextXY(231, 467, "risoluzione: 640 x 480");
  });
  // Only the two caption strips are compared, because the expected screen has no axes or curve.
  EXPECT_TRUE(SameRegion(plot, expected, 0, 0, 639, 16));
  EXPECT_TRUE(SameRegion(plot, expected, 0, 463, 639, 479));
  EXPECT_EQ(plot.At(0, 0), White);
  EXPECT_EQ(plot.At(639, 16), White);
  EXPECT_EQ(plot.At(0, 17), Black);       // the plot area starts below the box
  EXPECT_EQ(plot.At(0, 453), Black);      // column 0 of plot-area row 436, above the strip
}

// The axes cross at the halved sizes, 639 / 2 = 319 and 445 / 2 = 222, and one unit is 50 pixels.
TEST_F(PlotTest, AxesTicksAndLabelsAtZoom50) {
  Screen axes = Alone([] { AxesAt(50); });
  Screen expected = Alone([] {
    PlotArea480();
    Line(319, 445, 319, 0);
    Line(0, 222, 639, 222);
    for (int k = 1; k <= 7; ++k) {            // 369 ... 619, then 669 outside
      int16_t x = 319 + 50 * k;
      Line(x, 225, x, 219);
      // The left tick mirrors the right one across the whole width and is not 50 * k from the
      // axis: 639 - 369 = 270 lies 49 columns from 319. Counting from the axis instead would shift
      // the left ticks by one column.
      Line(639 - x, 225, 639 - x, 219);        // 270 ... 20, then -30 outside
      OutTextXY(x - 4, 230, std::to_string(k));
      // The shift of 4 centres the digit alone, so the minus sign does not move the label further
      // left.
      OutTextXY(639 - x - 4, 230, "-" + std::to_string(k));
    }
    SetTextStyle(DefaultFont, VertDir, 1);
    // Rows grow downwards, so the ticks below the axis carry the negative labels.
    for (int k = 1; k <= 5; ++k) {            // 272 ... 422, then 472 outside
      int16_t y = 222 + 50 * k;
      Line(317, y, 321, y);
      Line(317, 445 - y, 321, 445 - y);        // 173 ... 23, then -27 outside
      OutTextXY(335, y - 4, "-" + std::to_string(k));
      OutTextXY(335, 445 - y - 4, std::to_string(k));
    }
  });
  // The whole screen is compared, so a stray pixel outside the plot area fails too.
  EXPECT_TRUE(SameRegion(axes, expected, 0, 0, 639, 479));
  // Landmarks of the first ticks, in screen rows (plot-area row + 17).
  for (int y = 219; y <= 225; ++y) EXPECT_EQ(axes.At(369, y + 17), White) << y;
  EXPECT_EQ(axes.At(369, 226 + 17), Black);
  EXPECT_EQ(axes.At(319 + 2, 272 + 17), White);
  EXPECT_EQ(axes.At(319 + 3, 272 + 17), Black);
}

TEST_F(PlotTest, LabelsStartWhereTheirTicksSay) {
  Screen axes = Alone([] { AxesAt(50); });
  // Ticks are left out here: the regions compared below hold label cells only, 8 pixels for each
  // character along the text direction. The vertical "-1" therefore covers rows 268 to 283.
  Screen labels = Alone([] {
    PlotArea480();
    OutTextXY(365, 230, "1");
    OutTextXY(266, 230, "-1");
    SetTextStyle(DefaultFont, VertDir, 1);
    OutTextXY(335, 268, "-1");
    OutTextXY(335, 169, "1");
  });
  EXPECT_TRUE(SameRegion(axes, labels, 365, 230 + 17, 372, 237 + 17));
  EXPECT_TRUE(SameRegion(axes, labels, 266, 230 + 17, 281, 237 + 17));
  EXPECT_TRUE(SameRegion(axes, labels, 335, 268 + 17, 342, 283 + 17));
  EXPECT_TRUE(SameRegion(axes, labels, 335, 169 + 17, 342, 176 + 17));
}

struct TickCase {
  int16_t zoom;
  int16_t firstTick;    // plot-area column of the first tick right of the axis
  int16_t secondTick;
  const char* firstLabel;
  const char* secondLabel;
};

// The values fit a label step of 40 / zoom in whole numbers, but at least 1, with ticks step *
// zoom pixels apart. Zoom 7 gives step 5 and 35 pixels, so the first tick is at 319 + 35 = 354;
// zoom 41 gives 0, raised to 1, and 360.
constexpr TickCase TickCases[] = {
    {1, 359, 399, "40", "80"},
    {7, 354, 389, "5", "10"},
    {30, 349, 379, "1", "2"},
    {40, 359, 399, "1", "2"},
    {41, 360, 401, "1", "2"},
};

TEST_F(PlotTest, TickSpacingAndLabelStepFollowTheZoom) {
  for (const TickCase& c : TickCases) {
    Screen axes = Alone([&] { AxesAt(c.zoom); });
    Screen expected = Alone([&] {
      PlotArea480();
      Line(0, 222, 639, 222);
      Line(c.firstTick, 225, c.firstTick, 219);
      Line(c.secondTick, 225, c.secondTick, 219);
      std::string first = c.firstLabel, second = c.secondLabel;
      // Half of 8 pixels for each character: "40" at tick 359 starts at 351.
      OutTextXY(c.firstTick - 4 * static_cast<int16_t>(first.size()), 230, first);
      OutTextXY(c.secondTick - 4 * static_cast<int16_t>(second.size()), 230, second);
    });
    // Starts at 320 to leave out the vertical axis, which the expected screen lacks, and stops
    // before the third tick's label.
    EXPECT_TRUE(SameRegion(axes, expected, 320, 219 + 17, c.secondTick + 16, 237 + 17))
        << "zoom " << c.zoom;
    for (int x = 320; x < c.firstTick; ++x)
      ASSERT_EQ(axes.At(x, 219 + 17), Black) << "zoom " << c.zoom << " x " << x;
  }
}

// The first ticks would fall at column 319 + 1000 = 1319 and row 222 + 1000 = 1222, and their
// mirrors at -680 and -777, all off the screen.
TEST_F(PlotTest, AtZoom1000OnlyTheAxesAreVisible) {
  Screen axes = Alone([] { AxesAt(1000); });
  Screen lines = Alone([] {
    PlotArea480();
    Line(319, 445, 319, 0);
    Line(0, 222, 639, 222);
  });
  EXPECT_TRUE(SameRegion(axes, lines, 0, 0, 639, 479));
}

TEST_F(PlotTest, AWideCaptionStartsAtColumnZero) {
  std::string text;                            // 71 + 25 characters: 768 pixels
  for (int i = 0; i < 35; ++i) text += "x+";
  text += "x";
  Screen plot = Plot(text, 7);
  // Centring these 97 characters would give 319 - 4 * 97 = -69, so the start is held at 0.
  Screen expected = Alone([&] {
    Rectangle(0, 0, 639, 16);
    OutTextXY(0, 4, "y = " + text + " [fattore di zoom: 7x]");
  });
  EXPECT_TRUE(SameRegion(plot, expected, 0, 0, 639, 16));
  // The comparison above would also pass if OutTextXY drew nothing for so long a text, so lit
  // pixels are counted. Column 0 is skipped because the box border lights it.
  int lit = 0;                                 // "y" is drawn, not pushed off screen
  for (int y = 4; y <= 11; ++y)
    for (int x = 1; x <= 7; ++x) lit += plot.At(x, y) != Black;
  EXPECT_GT(lit, 0);
}

struct ModeCase {
  int16_t adapter;
  int width, height;
  int topCaptionX;
  int bottomCaptionX;
  const char* resolution;
  int axisX, axisY;                            // in screen coordinates
};

// The same layout from other sizes: on 640 x 200 the plot area spans rows 17 to 182, so its last
// row is 165 and the axis lies at 165 / 2 = 82.
constexpr ModeCase ModeCases[] = {
    {CGADriver, 640, 200, 207, 231, "risoluzione: 640 x 200", 319, 17 + 82},
    {HercMono, 720, 348, 247, 271, "risoluzione: 720 x 348", 359, 17 + 156},
};

TEST_F(PlotTest, LayoutOnTheTwoColourModes) {
  for (const ModeCase& c : ModeCases) {
    // Ends the session left by SetUp or the previous case before another adapter is installed.
    GraphicsControl(gcClose);
    StartGraphics(c.adapter);
    Screen plot = Plot("x", 50);
    ASSERT_EQ(plot.Width, c.width);
    ASSERT_EQ(plot.Height, c.height);
    const int maxX = c.width - 1, maxY = c.height - 1;
    Screen expected = Alone([&] {
      Rectangle(0, 0, maxX, 16);
      OutTextXY(c.topCaptionX, 4, "y = x [fattore di zoom: 50x]");
      Rectangle(0, maxY - 16, maxX, maxY);
      OutTextXY(c.bottomCaptionX, maxY - 12, c.resolution);
    });
    EXPECT_TRUE(SameRegion(plot, expected, 0, 0, maxX, 16)) << c.resolution;
    EXPECT_TRUE(SameRegion(plot, expected, 0, maxY - 16, maxX, maxY)) << c.resolution;
    // Lit pixels are 1 in these modes, not White as on VGA.
    EXPECT_EQ(plot.At(c.axisX, 17), 1) << c.resolution;          // vertical axis, top row
    EXPECT_EQ(plot.At(0, c.axisY), 1) << c.resolution;           // horizontal axis
    EXPECT_EQ(plot.At(0, c.axisY - 1), 0) << c.resolution;
  }
}

}  // namespace
