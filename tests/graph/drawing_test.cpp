// SPDX-License-Identifier: MIT
// Pixels, lines and rectangles: clipping at every edge of a viewport, both end points,
// each pixel combined exactly once in XORPut, PutPixel always replacing, and the colour
// numbers of the two- and four-colour modes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "tests/graph/graph_support.h"

namespace {

// The viewport of the clipping cases: screen columns 100..199, rows 100..149.
constexpr int16_t VX1 = 100, VY1 = 100, VX2 = 199, VY2 = 149;

// Takes screen coordinates, not relative ones. Both edges belong to the viewport, which makes it
// 100 pixels wide and 50 high.
bool InsideViewPort(int x, int y) { return x >= VX1 && x <= VX2 && y >= VY1 && y <= VY2; }

// Every set pixel of the screen lies inside the viewport.
bool NothingOutsideViewPort() {
  // Scans a fixed 640 x 480 area, so it suits only tests that run in a mode of that size.
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      if (ScreenPixel(x, y) && !InsideViewPort(x, y)) return false;
  return true;
}

// The end points given to Line are relative to the viewport, the expected pixels are on the
// screen: the two differ by the corner, 100 in each direction.
struct ClipLineCase {
  const char* Name;
  int16_t X1, Y1, X2, Y2;         // relative to the viewport
  int FirstX, FirstY;             // screen pixels expected at the two visible ends
  int LastX, LastY;
  int Count;
};

// Left runs from relative column -5 to 5, which is screen columns 95 to 105; 100 to 105 are
// visible, so 6 pixels remain. The corner cases are exact diagonals, so their visible ends can be
// worked out without any rounding.
const ClipLineCase ClipLines[] = {
    // name            from         to           first visible  last visible  count
    {"Left",           -5,  10,     5,   10,     100, 110,      105, 110,     6},
    {"Right",          95,  10,     105, 10,     195, 110,      199, 110,     5},
    {"Top",            10,  -5,     10,  5,      110, 100,      110, 105,     6},
    {"Bottom",         10,  45,     10,  55,     110, 145,      110, 149,     5},
    {"TopLeftCorner",  -3,  -3,     3,   3,      100, 100,      103, 103,     4},
    {"BottomRight",    96,  46,     103, 53,     196, 146,      199, 149,     4},
    {"AcrossAll",      -10, 20,     120, 20,     100, 120,      199, 120,     100},
    {"TopToBottom",    50,  -30,    50,  80,     150, 100,      150, 149,     50},
};

// GraphTest is already a test fixture, so only the parameter interface is added; TestWithParam
// would bring in a second testing::Test base.
class ClipLineTable : public GraphTest, public ::testing::WithParamInterface<ClipLineCase> {};

TEST_P(ClipLineTable, LinesAreCutAtTheViewPortEdge) {
  const ClipLineCase& c = GetParam();
  Start();
  SetViewPort(VX1, VY1, VX2, VY2, ClipOn);
  Line(c.X1, c.Y1, c.X2, c.Y2);
  // The count covers the whole screen. With both visible ends it catches a line that is cut one
  // pixel short or has a gap.
  EXPECT_EQ(SetPixelCount(), c.Count);
  EXPECT_NE(ScreenPixel(c.FirstX, c.FirstY), 0);
  EXPECT_NE(ScreenPixel(c.LastX, c.LastY), 0);
  EXPECT_TRUE(NothingOutsideViewPort());
}

INSTANTIATE_TEST_SUITE_P(Edges, ClipLineTable, ::testing::ValuesIn(ClipLines),
                         [](const auto& info) { return std::string(info.param.Name); });

struct ClipPixelCase {
  const char* Name;
  int16_t X, Y;                   // relative to the viewport
  bool Drawn;
};

// The accepted corners are 0,0 and 99,49, and each of the four cases after them is one pixel past
// an edge. FarAway uses the limits of int16_t: 32767 plus the corner's 100 is 32867, which no
// longer fits in 16 bits.
const ClipPixelCase ClipPixels[] = {
    // name              x     y     drawn
    {"TopLeft",         0,    0,    true},
    {"BottomRight",     99,   49,   true},
    {"LeftOfLeft",      -1,   0,    false},
    {"AboveTop",        0,    -1,   false},
    {"RightOfRight",    100,  0,    false},
    {"BelowBottom",     0,    50,   false},
    {"FarAway",         -32768, 32767, false},
};

class ClipPixelTable : public GraphTest, public ::testing::WithParamInterface<ClipPixelCase> {};

TEST_P(ClipPixelTable, PixelsOutsideTheViewPortAreDropped) {
  const ClipPixelCase& c = GetParam();
  Start();
  SetViewPort(VX1, VY1, VX2, VY2, ClipOn);
  PutPixel(c.X, c.Y, Yellow);
  EXPECT_EQ(SetPixelCount(), c.Drawn ? 1 : 0);
  if (c.Drawn) {
    EXPECT_EQ(ScreenPixel(VX1 + c.X, VY1 + c.Y), Yellow);
  }
}

INSTANTIATE_TEST_SUITE_P(Edges, ClipPixelTable, ::testing::ValuesIn(ClipPixels),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(GraphTest, WithClippingOffTheViewPortOnlyMovesTheOrigin) {
  Start();
  SetViewPort(VX1, VY1, VX2, VY2, false);
  // Relative -1,-1 is screen 99,99, just outside the viewport but on the screen, so it must be
  // drawn.
  PutPixel(-1, -1, Yellow);
  Line(-200, 10, 700, 10);                  // runs off both sides of the screen
  EXPECT_EQ(ScreenPixel(99, 99), Yellow);
  // The line covers screen columns -100 to 800 in row 110, of which 640 exist; the other pixel is
  // the yellow one.
  EXPECT_EQ(SetPixelCount(), 1 + 640);
}

TEST_F(GraphTest, SetViewPortRefusesAViewPortOffTheScreen) {
  Start();
  SetViewPort(VX1, VY1, VX2, VY2, ClipOn);
  MoveTo(5, 5);
  // Column 640 is one past the last, 639. The second attempt below is on the screen but has its
  // left edge, 50, to the right of its right edge, 49.
  SetViewPort(0, 0, 640, 479, ClipOn);
  EXPECT_EQ(GraphResult(), grError);
  SetViewPort(50, 0, 49, 479, ClipOn);
  EXPECT_EQ(GraphResult(), grError);
  ViewPortType view{};
  // A refused call must leave the earlier viewport in force.
  GetViewSettings(view);
  EXPECT_EQ(view.X1, VX1);
  EXPECT_EQ(view.Y2, VY2);
}

TEST_F(GraphTest, SetViewPortMovesTheCurrentPositionToItsCorner) {
  Start();
  MoveTo(300, 300);
  SetViewPort(VX1, VY1, VX2, VY2, ClipOn);
  // The position is now the viewport's 0,0, so this line is a single point. Had it stayed at
  // 300,300, many pixels would be set.
  LineTo(0, 0);
  EXPECT_EQ(SetPixelCount(), 1);
  EXPECT_EQ(ScreenPixel(VX1, VY1), White);
}

struct LineCase {
  const char* Name;
  int16_t X1, Y1, X2, Y2;
};

// Covers each direction and both slopes, with the longer axis horizontal or vertical. Shallow
// spans 90 columns and 21 rows, so it must give 91 pixels; Steep spans 11 columns and 87 rows and
// must give 88.
const LineCase Lines[] = {
    // name             from        to
    {"Point",           20,  20,    20,  20},
    {"Right",           10,  10,    60,  10},
    {"Left",            60,  12,    10,  12},
    {"Down",            15,  5,     15,  70},
    {"Up",              16,  70,    16,  5},
    {"Diagonal",        0,   0,     50,  50},
    {"Shallow",         5,   40,    95,  61},
    {"Steep",           70,  3,     81,  90},
    {"ShallowBack",     95,  61,    5,   40},
    {"SteepUp",         81,  90,    70,  3},
    {"AntiDiagonal",    60,  0,     0,   60},
};

class LineTable : public GraphTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(LineTable, BothEndPointsAndEveryPixelOnce) {
  const LineCase& c = GetParam();
  Start();
  SetWriteMode(XORPut);
  Line(c.X1, c.Y1, c.X2, c.Y2);
  EXPECT_EQ(GetPixel(c.X1, c.Y1), White);
  EXPECT_EQ(GetPixel(c.X2, c.Y2), White);
  // One pixel per step along the longer axis, none combined twice (that would clear it).
  const int steps = std::max(std::abs(c.X2 - c.X1), std::abs(c.Y2 - c.Y1));
  EXPECT_EQ(SetPixelCount(), steps + 1);
}

TEST_P(LineTable, LineToDrawsTheSameLineAndMovesTheCurrentPosition) {
  const LineCase& c = GetParam();
  Start();
  Line(c.X1, c.Y1, c.X2, c.Y2);
  const std::vector<uint8_t> byLine = ScreenCopy();
  // The comparison below relies on this leaving an empty screen: over the first line, a LineTo
  // that drew nothing would pass as well.
  SetGraphMode(VGAHi);
  MoveTo(c.X1, c.Y1);
  LineTo(c.X2, c.Y2);
  EXPECT_EQ(ScreenCopy(), byLine);
  // Goes straight down from the last end, so the pixel directly below that end must be set.
  LineTo(c.X2, c.Y2 + 5);                   // from where the last one ended
  EXPECT_EQ(GetPixel(c.X2, c.Y2 + 5), White);
  EXPECT_EQ(GetPixel(c.X2, c.Y2 + 1), White);
}

INSTANTIATE_TEST_SUITE_P(Directions, LineTable, ::testing::ValuesIn(Lines),
                         [](const auto& info) { return std::string(info.param.Name); });

struct RectangleCase {
  const char* Name;
  int16_t X1, Y1, X2, Y2;
  int Count;
};

// Box has 21 columns and 6 rows: 42 + 12 - 4 = 50, as each corner belongs to two sides and counts
// once. With two rows the upright sides have no pixels of their own, and with one row the top and
// bottom sides fall together.
const RectangleCase Rectangles[] = {
    // name             corner      corner      pixels
    {"Box",             10,  20,    30,  25,    2 * 21 + 2 * 6 - 4},
    {"Reversed",        30,  25,    10,  20,    2 * 21 + 2 * 6 - 4},
    {"TwoRowsHigh",     10,  20,    30,  21,    2 * 21},
    {"TwoColumnsWide",  10,  20,    11,  40,    2 * 21},
    {"OneRow",          10,  20,    30,  20,    21},
    {"OneColumn",       10,  20,    10,  40,    21},
    {"OnePixel",        10,  20,    10,  20,    1},
    {"Square2",         10,  20,    11,  21,    4},
};

class RectangleTable : public GraphTest, public ::testing::WithParamInterface<RectangleCase> {};

TEST_P(RectangleTable, FourSidesWithEveryPixelOnce) {
  const RectangleCase& c = GetParam();
  Start();
  // XORPut makes a double visit visible: a corner drawn by two sides, or a flat rectangle's row
  // drawn twice, would go back to 0 and lower the count.
  SetWriteMode(XORPut);
  Rectangle(c.X1, c.Y1, c.X2, c.Y2);
  EXPECT_EQ(SetPixelCount(), c.Count);
  for (int16_t x : {c.X1, c.X2})
    for (int16_t y : {c.Y1, c.Y2}) EXPECT_EQ(GetPixel(x, y), White) << x << "," << y;
  // The same figure again must clear exactly the pixels it set.
  Rectangle(c.X1, c.Y1, c.X2, c.Y2);
  EXPECT_EQ(SetPixelCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Shapes, RectangleTable, ::testing::ValuesIn(Rectangles),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(GraphTest, RectangleOutlineHasNoInnerPixels) {
  Start();
  Rectangle(2, 3, 9, 7);
  const std::vector<std::string> expected = {
      "..........",
      "..........",
      "..........",
      "..XXXXXXXX",
      "..X......X",
      "..X......X",
      "..X......X",
      "..XXXXXXXX",
      "..........",
  };
  // The picture spans columns 0 to 9 and rows 0 to 8: the right side lies in its last column, and
  // row 8 shows that nothing is drawn below the figure.
  EXPECT_EQ(Picture(0, 0, 10, 9), expected);
}

// A background of every colour, so that the exclusive or meets every value.
void PaintBackground() {
  // Blocks of 7 x 5 pixels; the 160 columns hold 23 block columns, so all 16 colours occur in each
  // row. The figures drawn over it must stay within 160 x 120 to meet this background.
  for (int16_t y = 0; y < 120; ++y)
    for (int16_t x = 0; x < 160; ++x) PutPixel(x, y, static_cast<uint16_t>((x / 7 + y / 5) % 16));
}

TEST_F(GraphTest, AFigureDrawnTwiceInXorLeavesTheScreenAsItWas) {
  Start();
  PaintBackground();
  const std::vector<uint8_t> before = ScreenCopy();
  SetWriteMode(XORPut);
  // Black cannot join this list: an exclusive or with 0 changes nothing, and the check that the
  // screen differs would fail.
  for (uint16_t colour : {Blue, Red, LightGray, White}) {
    SetColor(colour);
    Line(0, 0, 159, 119);
    Line(3, 100, 150, 7);
    Rectangle(20, 30, 90, 80);
    MoveTo(5, 5);
    LineTo(100, 6);
    // Without this, drawing nothing at all would also pass the comparison after the second round.
    EXPECT_NE(ScreenCopy(), before);
    Line(0, 0, 159, 119);
    Line(3, 100, 150, 7);
    Rectangle(20, 30, 90, 80);
    // LineTo left the position at 100,6, so it has to be set again for the second line to cover
    // the first.
    MoveTo(5, 5);
    LineTo(100, 6);
    EXPECT_EQ(ScreenCopy(), before) << "colour " << colour;
  }
}

TEST_F(GraphTest, XorCombinesTheColourWithThePixel) {
  Start();
  PutPixel(4, 4, Yellow);
  SetWriteMode(XORPut);
  SetColor(Blue);
  Line(0, 4, 8, 4);
  // 14 ^ 1 is 15, while over the black pixel at 3,4 the result is plain Blue, 0 ^ 1.
  EXPECT_EQ(GetPixel(4, 4), Yellow ^ Blue);
  EXPECT_EQ(GetPixel(3, 4), Blue);
}

TEST_F(GraphTest, PutPixelReplacesEvenInXorPut) {
  Start();
  PutPixel(5, 5, Blue);
  SetWriteMode(XORPut);
  // Combining would give 1 ^ 14 = 15 here, and 0 once the same colour is put a second time.
  PutPixel(5, 5, Yellow);
  EXPECT_EQ(GetPixel(5, 5), Yellow);
  PutPixel(5, 5, Yellow);
  EXPECT_EQ(GetPixel(5, 5), Yellow);
}

TEST_F(GraphTest, CopyPutReplacesAlongLines) {
  Start();
  PutPixel(5, 5, Blue);
  SetColor(Red);
  Line(0, 5, 10, 5);
  // Red over Blue gives 4 when replaced; an exclusive or would give 5.
  EXPECT_EQ(GetPixel(5, 5), Red);
  SetWriteMode(7);                           // not a write mode: CopyPut
  SetColor(Green);
  Line(0, 5, 10, 5);
  // Drawn twice on purpose: if 7 were taken as XORPut, the second line would undo the first and
  // leave Red.
  Line(0, 5, 10, 5);
  EXPECT_EQ(GetPixel(5, 5), Green);
}

TEST_F(GraphTest, GetPixelReadsOutsideTheViewPortRelativeToItsCorner) {
  Start();
  PutPixel(99, 99, Cyan);
  SetViewPort(VX1, VY1, VX2, VY2, ClipOn);
  // Relative -1,-1 is screen 99,99: clipping limits drawing, not reading. In the next check -101
  // is screen column -1, where the result is 0.
  EXPECT_EQ(GetPixel(-1, -1), Cyan);
  EXPECT_EQ(GetPixel(-101, 0), 0);           // off the screen
}

struct TwoColourCase {
  const char* Name;
  int16_t Driver;
  int16_t Mode;
};

const TwoColourCase TwoColourModes[] = {
    {"CGAHi", CGADriver, CGAHi},
    {"HercMonoHi", HercMono, HercMonoHi},
};

class TwoColourTable : public GraphTest, public ::testing::WithParamInterface<TwoColourCase> {};

TEST_P(TwoColourTable, EveryColourButBlackIsOne) {
  Start(GetParam().Driver, GetParam().Mode);
  EXPECT_EQ(GetMaxColor(), 1);
  EXPECT_EQ(GetColor(), 1);
  // The even numbers show that any colour but 0 becomes 1: keeping only the lowest bit would turn
  // 4, 14 and 16 into 0, and keeping four bits would do so with 16.
  for (uint16_t colour : {1, 4, 7, 14, 15, 16}) {
    PutPixel(1, 1, colour);
    EXPECT_EQ(GetPixel(1, 1), 1) << colour;
    EXPECT_EQ(ScreenPixel(1, 1), 1) << colour;
  }
  PutPixel(1, 1, Black);
  EXPECT_EQ(GetPixel(1, 1), 0);
}

TEST_P(TwoColourTable, XorWorksOnZeroAndOne) {
  Start(GetParam().Driver, GetParam().Mode);
  // Stored as 1, so Red, also 1, clears it: 1 ^ 1 = 0. The untouched pixel at 2,0 becomes 0 ^ 1 =
  // 1.
  PutPixel(3, 0, Yellow);
  SetWriteMode(XORPut);
  SetColor(Red);                             // draws as 1
  Line(0, 0, 5, 0);
  EXPECT_EQ(GetPixel(3, 0), 0);
  EXPECT_EQ(GetPixel(2, 0), 1);
  SetColor(Black);                           // 0: leaves the pixels as they are
  Line(0, 0, 5, 0);
  EXPECT_EQ(GetPixel(2, 0), 1);
  EXPECT_EQ(GetPixel(3, 0), 0);
  EXPECT_TRUE(GraphFrame().TwoColour);
}

INSTANTIATE_TEST_SUITE_P(Modes, TwoColourTable, ::testing::ValuesIn(TwoColourModes),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(GraphTest, FourColourModesStoreTheirPaletteColours) {
  Start(CGADriver, CGAC0 + 1);               // black, light cyan, light magenta, white
  PutPixel(0, 0, 3);
  EXPECT_EQ(GetPixel(0, 0), 3);
  EXPECT_EQ(ScreenPixel(0, 0), White);
  SetWriteMode(XORPut);
  SetColor(1);
  Line(0, 0, 1, 0);
  // The exclusive or works on colour numbers, 3 ^ 1 = 2, and the palette is applied afterwards.
  // Combining the screen colours instead would give 15 ^ 11 = 4, which is Red.
  EXPECT_EQ(GetPixel(0, 0), 2);
  EXPECT_EQ(ScreenPixel(0, 0), LightMagenta);
  EXPECT_EQ(ScreenPixel(1, 0), LightCyan);
  // 6 keeps its two low bits and becomes 2, unlike the two-colour modes, where every number but 0
  // becomes 1.
  PutPixel(2, 0, 6);                         // colour numbers wrap within 0..3
  EXPECT_EQ(GetPixel(2, 0), 2);
}

}  // namespace
