// SPDX-License-Identifier: MIT
// The sixel encoder: every golden screen at scales 1 to 3 decoded back pixel for pixel (by
// our strict decoder and by libsixel's sixel2png), row updates over a shown frame, ranges.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/display/sixel.h"
#include "tests/display/encoder_frames.h"
#include "tests/display/golden_fixture.h"
#include "tests/display/sixel_decoder.h"

namespace {

std::string ActualDir() { return std::string(TALVIR_ACTUAL_DIR) + "/sixel"; }

class SixelScreen : public GoldenFrameTest {
 protected:
  std::string Name(const char* what) const { return EncoderCaseName(GetParam()) + "_" + what; }
};

TEST_P(SixelScreen, WholeFrameDecodesToThePictureInPercentageColours) {
  std::string sixel;
  AppendSixel(sixel, frame.View(), Scale(), 0, PictureHeight());
  SixelPicture decoded;
  std::string error;
  ASSERT_TRUE(DecodeSixel(sixel, decoded, error)) << error;
  EXPECT_TRUE(decoded.Transparent);
  EXPECT_EQ(std::count(decoded.Painted.begin(), decoded.Painted.end(), 0), 0)
      << "pixels left unpainted";
  const RgbImage expected = AsPercentages(ScaledPicture(frame.View(), Scale(), 0, PictureHeight()));
  EXPECT_EQ(CompareImages(expected, decoded.Picture, ActualDir(), Name("whole")), "");
}

TEST_P(SixelScreen, LibsixelReadsTheWholeFrame) {
  std::string sixel;
  AppendSixel(sixel, frame.View(), Scale(), 0, PictureHeight());
  std::filesystem::create_directories(ActualDir());
  const std::string base = ActualDir() + "/" + Name("libsixel");
  std::ofstream(base + ".six", std::ios::binary) << sixel;
  const std::string command = "sixel2png -i '" + base + ".six' -o '" + base + ".png'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  RgbImage read;
  std::string error;
  ASSERT_TRUE(ReadPng(base + ".png", read, error)) << error;
  const RgbImage expected = AsPercentages(ScaledPicture(frame.View(), Scale(), 0, PictureHeight()));
  EXPECT_EQ(CompareImages(expected, read, ActualDir(), Name("libsixel")), "");
}

// Row ranges a terminal presenter sends after a sweep step: from a text row's top (the
// cell heights 16 and 17) to the end of the changed rows, ends not on a band boundary.
struct RowRange {
  int TopCell;     // a multiple of this at or above the first changed row
  int ExtraRows;   // rows past the last changed row
};

constexpr RowRange RowRanges[] = {{16, 0}, {17, 3}, {1, 0}, {6, 5}};

TEST_P(SixelScreen, RowUpdateOverTheShownFrameGivesTheNewFrame) {
  const int column = frame.Width / 3;
  const int stripTop = frame.Height - 25;
  const OwnedFrame next = WithSweepStep(frame, column, frame.Height / 2, 14, stripTop, 4);
  for (const RowRange& range : RowRanges) {
    SCOPED_TRACE("cell " + std::to_string(range.TopCell) + " extra " +
                 std::to_string(range.ExtraRows));
    std::string whole;
    AppendSixel(whole, frame.View(), Scale(), 0, PictureHeight());
    SixelPicture shown;
    std::string error;
    ASSERT_TRUE(DecodeSixel(whole, shown, error)) << error;
    const int firstChanged = frame.Height / 2 * Scale();
    const int top = firstChanged / range.TopCell * range.TopCell;
    const int bottom = std::min((stripTop + 9) * Scale() + range.ExtraRows, PictureHeight());
    std::string update;
    AppendSixel(update, next.View(), Scale(), top, bottom);
    SixelPicture part;
    ASSERT_TRUE(DecodeSixel(update, part, error)) << error;
    EXPECT_EQ(part.Picture.Height, bottom - top);
    EXPECT_EQ(std::count(part.Painted.begin(), part.Painted.end(), 0), 0);
    Paste(shown.Picture, part.Picture, top, part.Painted);
    const RgbImage expected =
        AsPercentages(ScaledPicture(next.View(), Scale(), 0, PictureHeight()));
    EXPECT_EQ(CompareImages(expected, shown.Picture, ActualDir(), Name("update")), "");
  }
}

// Text cells a terminal presenter places column updates at: xterm's 6x13, kitty's 10x20,
// and 7x16, whose columns fall inside frame columns at scales 2 and 3.
struct Cell {
  int Width;
  int Height;
};

constexpr Cell Cells[] = {{6, 13}, {10, 20}, {7, 16}};

// An image from the top-left corner of the cell that holds (left, top) to (right, bottom),
// pasted over the shown picture there.
void PasteUpdate(SixelPicture& shown, const OwnedFrame& next, int scale, const Cell& cell,
                 int left, int top, int right, int bottom) {
  const int cellLeft = left / cell.Width * cell.Width;
  const int cellTop = top / cell.Height * cell.Height;
  std::string update;
  AppendSixelPart(update, next.View(), scale, cellTop, bottom, cellLeft, right);
  SixelPicture part;
  std::string error;
  ASSERT_TRUE(DecodeSixel(update, part, error)) << error;
  ASSERT_EQ(part.Picture.Width, right - cellLeft);
  ASSERT_EQ(part.Picture.Height, bottom - cellTop);
  EXPECT_EQ(std::count(part.Painted.begin(), part.Painted.end(), 0), 0);
  PasteAt(shown.Picture, part.Picture, cellLeft, cellTop, part.Painted);
}

TEST_P(SixelScreen, ColumnUpdatesAtTextCellsGiveTheNewFrame) {
  const int column = frame.Width / 3 + 1;
  const int pointRow = frame.Height / 4;
  const int stripTop = frame.Height - 25;
  const OwnedFrame next = WithSweepStep(frame, column, pointRow, 14, stripTop, 4);
  const int s = Scale();
  for (const Cell& cell : Cells) {
    for (const bool apart : {true, false}) {
      SCOPED_TRACE("cell " + std::to_string(cell.Width) + "x" + std::to_string(cell.Height) +
                   (apart ? " apart" : " merged"));
      std::string whole;
      AppendSixel(whole, frame.View(), s, 0, PictureHeight());
      SixelPicture shown;
      std::string error;
      ASSERT_TRUE(DecodeSixel(whole, shown, error)) << error;
      const int left = column * s;
      const int right = (column + 1) * s;
      if (apart) {
        PasteUpdate(shown, next, s, cell, left, pointRow * s, right, (pointRow + 1) * s);
        PasteUpdate(shown, next, s, cell, left, stripTop * s, right, (stripTop + 9) * s);
      } else {
        PasteUpdate(shown, next, s, cell, left, pointRow * s, right, (stripTop + 9) * s);
      }
      const RgbImage expected = AsPercentages(ScaledPicture(next.View(), s, 0, PictureHeight()));
      EXPECT_EQ(CompareImages(expected, shown.Picture, ActualDir(), Name("columns")), "");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Golden, SixelScreen, ::testing::ValuesIn(EncoderCases(1)),
                         [](const auto& info) { return EncoderCaseName(info.param); });

// A frame small enough to write its image by hand: 5 x 7, two bands, the second of one
// row only; colours 0 (black), 1 (blue) and 15 (white).
const uint8_t Tiny[7][5] = {
    {0, 0, 0, 0, 0},  {0, 0, 0, 0, 0},  {1, 1, 1, 1, 1}, {0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0},  {0, 0, 0, 0, 15}, {1, 1, 0, 0, 0},
};

FrameView TinyFrame() {
  FrameView frame;
  frame.Width = 5;
  frame.Height = 7;
  frame.Pixels = &Tiny[0][0];
  return frame;
}

// The tiny frame's colours as the palette gives them.
const char Black[] = "#0;2;0;0;0";
const char Blue[] = "#1;2;0;0;67";
const char White[] = "#15;2;100;100;100";

struct TinyCase {
  const char* Name;
  int Scale;
  int Top;
  int Bottom;
  int Left;
  int Right;
  const char* Raster;    // "width;height"
  std::string Palette;   // the colours the image uses, and only those
  const char* Bands;
};

// A sixel is 63 plus its six bits, the band's top row the lowest bit.
const TinyCase TinyCases[] = {
    // name            scale top bottom left right raster   palette                  bands
    {"whole",            1,   0,  7,     0,   5,  "5;7",   std::string(Black) + Blue + White,
     "#0!4zZ$#1!5C$#15!4?_-#0??@@@$#1@@"},
    {"one_band",         1,   0,  6,     0,   5,  "5;6",   std::string(Black) + Blue + White,
     "#0!4zZ$#1!5C$#15!4?_"},
    {"from_row_2",       1,   2,  7,     0,   5,  "5;5",   std::string(Black) + Blue + White,
     "#0MM]]U$#1PP@@@$#15!4?G"},
    {"last_row",         1,   6,  7,     0,   5,  "5;1",   std::string(Black) + Blue,
     "#0??@@@$#1@@"},
    {"scale_2_top",      2,   0,  6,     0,   10, "10;6",  std::string(Black) + Blue,
     "#0!10N$#1!10o"},
    {"scale_2_rest",     2,   10, 14,    0,   10, "10;4",  std::string(Black) + Blue + White,
     "#0!4B!4NKK$#1!4K$#15!8?BB"},
    {"columns_1_to_3",   1,   0,  7,     1,   4,  "3;7",   std::string(Black) + Blue,
     "#0zzz$#1CCC-#0?@@$#1@"},
    {"last_column",      1,   0,  6,     4,   5,  "1;6",   std::string(Black) + Blue + White,
     "#0Z$#1C$#15_"},
    {"half_columns",     2,   10, 14,    3,   8,  "5;4",   std::string(Black) + Blue,
     "#0B!4N$#1K"},
};

}  // namespace

class SixelTiny : public ::testing::TestWithParam<TinyCase> {};

TEST_P(SixelTiny, ImageIsExactlyTheHandWrittenOne) {
  const TinyCase& c = GetParam();
  std::string sixel;
  AppendSixelPart(sixel, TinyFrame(), c.Scale, c.Top, c.Bottom, c.Left, c.Right);
  const std::string expected = std::string("\x1bP0;1;0q\"1;1;") + c.Raster + c.Palette +
                               c.Bands + "\x1b\\";
  EXPECT_EQ(sixel, expected);
}

INSTANTIATE_TEST_SUITE_P(Hand, SixelTiny, ::testing::ValuesIn(TinyCases),
                         [](const auto& info) { return std::string(info.param.Name); });
