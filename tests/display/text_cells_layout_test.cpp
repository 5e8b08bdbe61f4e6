// SPDX-License-Identifier: MIT
// The text-cell encoder's parts: where the picture goes on the text area, which style
// and colours a locale and terminal get, that a one-pixel line lights a dot in every
// cell it crosses at every size, that a changed pixel remakes exactly its cell, and that
// unchanged cells cost nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/display/text_cells.h"

namespace {

struct FitCase {
  const char* Name;
  int Columns, Rows, CellWidth, CellHeight, AspectWidth, AspectHeight;
  CellLayout Want;
};

void PrintTo(const FitCase& c, std::ostream* out) { *out << c.Name; }

//                                     cols rows cw ch  aw ah     left top cols rows
const FitCase FitCases[] = {
    {"Wide80x24",                      80,  24,  0,  0, 4, 3,    {8,   0,   64,  24}},
    {"Wide200x60",                    200,  60,  0,  0, 4, 3,    {20,  0,  160,  60}},
    {"Tall40x40",                      40,  40,  0,  0, 4, 3,    {0,  12,   40,  15}},
    {"CellsAsSaid10x20",              120,  40, 10, 20, 4, 3,    {6,   0,  107,  40}},
    {"SquareCells",                   100,  50,  8,  8, 4, 3,    {16,  0,   67,  50}},
    {"OneCell",                         1,   1,  0,  0, 4, 3,    {0,   0,    1,   1}},
    {"NoArea",                          0,   0,  0,  0, 4, 3,    {0,   0,    0,   0}},
};

class Fit : public ::testing::TestWithParam<FitCase> {};

TEST_P(Fit, KeepsTheShapeCentred) {
  const FitCase& c = GetParam();
  const CellLayout got = FitPicture(c.Columns, c.Rows, c.CellWidth, c.CellHeight, c.AspectWidth, c.AspectHeight);
  EXPECT_EQ(got.Left, c.Want.Left);
  EXPECT_EQ(got.Top, c.Want.Top);
  EXPECT_EQ(got.Columns, c.Want.Columns);
  EXPECT_EQ(got.Rows, c.Want.Rows);
}

INSTANTIATE_TEST_SUITE_P(TextCells, Fit, ::testing::ValuesIn(FitCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(TextCells, StyleAndColoursFromTheEnvironment) {
  //          locale           TERM              style
  EXPECT_EQ(CellStyleFor("C.UTF-8",      "xterm"),  csBraille);
  EXPECT_EQ(CellStyleFor("en_US.utf8",   "screen"), csBraille);
  EXPECT_EQ(CellStyleFor("it_IT.UTF-8",  "linux"),  csHalfBlocks);
  EXPECT_EQ(CellStyleFor("C",            "xterm"),  csPlain);
  EXPECT_EQ(CellStyleFor("de_DE@euro",   "linux"),  csPlain);
  EXPECT_EQ(CellStyleFor(nullptr,        "xterm"),  csPlain);
  EXPECT_EQ(CellColoursFor("truecolor"), ccTrue);
  EXPECT_EQ(CellColoursFor("24bit"),     ccTrue);
  EXPECT_EQ(CellColoursFor("yes"),       ccAnsi);
  EXPECT_EQ(CellColoursFor(nullptr),     ccAnsi);
}

// A black 640 x 480 frame of 16 colours with lines drawn in it.
struct TestFrame {
  std::vector<uint8_t> Pixels = std::vector<uint8_t>(640 * 480, 0);
  FrameView View() const { return {640, 480, Pixels.data(), false, 4, 3}; }
  void Set(int x, int y, uint8_t colour) { Pixels[static_cast<size_t>(y) * 640 + x] = colour; }
};

bool Lit(const TextCell& cell) { return cell.Code != U' '; }

struct SizeCase {
  int Columns;
  int Rows;
  CellStyle Style;
};

class ThinLines : public ::testing::TestWithParam<SizeCase> {};

// A one-pixel line, across or down, lights every cell it passes through, in its colour,
// whatever the scale-down and wherever it lies in its cells.
TEST_P(ThinLines, LightEveryCellTheyCross) {
  const SizeCase& c = GetParam();
  for (int at : {0, 1, 239, 240, 241, 477, 479}) {
    TestFrame frame;
    for (int x = 0; x < 640; ++x) frame.Set(x, at, 14);
    for (int y = 0; y < 480; ++y) frame.Set(at * 640 / 480, y, 9);
    CellPicture picture;
    const CellLayout layout = FitPicture(c.Columns, c.Rows, 0, 0, 4, 3);
    StartCellPicture(picture, layout, c.Style);
    DrawCellArea(picture, frame.View(), {0, 479, 0, 639});
    // The cells that hold the lines' pixels.
    const int across = at * 640 / 480;
    const FrameArea cells = CellsOfArea(picture, frame.View(), {at, at, across, across});
    const int row = cells.Top;
    const int column = cells.Left;
    for (int x = 0; x < layout.Columns; ++x) {
      ASSERT_TRUE(Lit(ShownCell(picture, x, row))) << "across at " << at << ", cell " << x;
      if (x < cells.Left || x > cells.Right) {
        EXPECT_EQ(ShownCell(picture, x, row).Foreground, 14) << x;
      }
    }
    for (int y = 0; y < layout.Rows; ++y)
      ASSERT_TRUE(Lit(ShownCell(picture, column, y))) << "down at " << at << ", cell " << y;
  }
}

//                                                          cols rows style
INSTANTIATE_TEST_SUITE_P(TextCells, ThinLines, ::testing::Values(SizeCase{80, 24, csBraille},
                                                                 SizeCase{81, 25, csBraille},
                                                                 SizeCase{120, 40, csBraille},
                                                                 SizeCase{200, 60, csBraille},
                                                                 SizeCase{500, 200, csBraille},
                                                                 SizeCase{80, 24, csPlain},
                                                                 SizeCase{80, 24, csHalfBlocks},
                                                                 SizeCase{333, 150, csHalfBlocks}),
                         [](const auto& info) {
                           const SizeCase& c = info.param;
                           return std::to_string(c.Columns) + "x" + std::to_string(c.Rows) + "_style" +
                                  std::to_string(c.Style);
                         });

// A pixel changed anywhere remakes the one cell that holds it (more only where the dots
// outnumber the pixels), and the bytes then write only what differs.
TEST(TextCells, AChangedPixelTouchesItsOwnCell) {
  TestFrame frame;
  CellPicture picture;
  const CellLayout layout = FitPicture(80, 24, 0, 0, 4, 3);
  StartCellPicture(picture, layout, csBraille);
  for (int x : {0, 4, 5, 9, 10, 333, 639})
    for (int y : {0, 19, 20, 250, 479}) {
      const FrameArea cells = CellsOfArea(picture, frame.View(), {y, y, x, x});
      EXPECT_EQ(cells.Top, y * 24 / 480) << x << "," << y;
      EXPECT_EQ(cells.Bottom, cells.Top);
      EXPECT_EQ(cells.Left, x * 64 / 640);
      EXPECT_EQ(cells.Right, cells.Left);
    }
}

TEST(TextCells, OnlyDifferingCellsAreWritten) {
  TestFrame frame;
  CellScreen screen;
  std::string out;
  const CellLayout layout = FitPicture(80, 24, 0, 0, 4, 3);
  DrawCellScreen(out, screen, layout, csBraille, ccAnsi, 80, frame.View(), {}, 0);
  EXPECT_GT(out.size(), 64u * 24u);
  out.clear();
  const FrameArea none[] = {{0, 479, 0, 639}};
  UpdateCellScreen(out, screen, frame.View(), none, {}, 0);
  EXPECT_EQ(out, "") << "nothing changed";
  frame.Set(325, 250, 14);               // cell (32, 12) of the picture, (40, 12) of the terminal
  const FrameArea point[] = {{250, 250, 325, 325}};
  UpdateCellScreen(out, screen, frame.View(), point, {}, 0);
  EXPECT_EQ(out, "\x1b[13;41H\x1b[93m\xe2\xa0\xa0");   // dot 6
}

}  // namespace
