// SPDX-License-Identifier: MIT
// What the sixel and the kitty encoder share: nothing for an empty range or a bad scale,
// the picture's rows for a range reaching past it, and two-colour frames in black and
// white whatever their non-zero values.
#include <gtest/gtest.h>

#include "platform/display/kitty.h"
#include "platform/display/sixel.h"
#include "tests/display/kitty_decoder.h"
#include "tests/display/sixel_decoder.h"

namespace {

// Runs the same expectations over the sixel and the kitty encoder through a table of function
// pointers, so no test body names an encoder. Each entry pairs an append call for a range of
// picture rows with a Show function, which encodes a whole frame at scale 1 and decodes it again
// with the matching test decoder. The range tests compare only the appended text, while the
// two-colour test goes through the decoders and looks at pixels.
const uint8_t Pixels[7][5] = {
    {0, 1, 2, 3, 4}, {5, 6, 7, 8, 9}, {10, 11, 12, 13, 14}, {15, 0, 1, 2, 3},
    {4, 5, 6, 7, 8}, {9, 10, 11, 12, 13}, {14, 15, 0, 1, 2},
};

// The view points into the static Pixels array, so it stays valid after this call returns.
FrameView Frame() {
  FrameView frame;
  frame.Width = 5;
  frame.Height = 7;
  frame.Pixels = &Pixels[0][0];
  return frame;
}

// The whole picture as the terminal shows it; false with a reason.
using ShowFrame = bool (*)(const FrameView& frame, RgbImage& shown, std::string& error);

bool ShowSixel(const FrameView& frame, RgbImage& shown, std::string& error) {
  std::string sixel;
  AppendSixel(sixel, frame, 1, 0, frame.Height);
  SixelPicture decoded;
  if (!DecodeSixel(sixel, decoded, error)) return false;
  shown = decoded.Picture;
  return true;
}

bool ShowKitty(const FrameView& frame, RgbImage& shown, std::string& error) {
  std::string commands;
  AppendKittyFrame(commands, frame, 1, 1);
  KittyScreen screen;
  if (!ApplyKitty(screen, commands, error)) return false;
  // The index is the image id given to AppendKittyFrame above; with another id, operator[] would
  // quietly add an empty image.
  shown = screen.Images[1];
  return true;
}

struct RowEncoder {
  const char* Name;
  void (*Append)(std::string& out, const FrameView& frame, int scale, int top, int bottom);
  ShowFrame Show;
};

constexpr RowEncoder RowEncoders[] = {
    {"sixel", AppendSixel, ShowSixel},
    {"kitty", [](std::string& out, const FrameView& frame, int scale, int top, int bottom) {
       // AppendKittyRows takes an image id between the scale and the rows, so the lambda supplies
       // 1 to fit the common signature.
       AppendKittyRows(out, frame, scale, 1, top, bottom);
     }, ShowKitty},
};

struct Range {
  const char* Name;
  int Scale;
  int Top;
  int Bottom;
};

// Top and Bottom count scaled rows: at scale 2 the 7-row picture ends at row 14, so 14 to 20
// starts just past it.
constexpr Range EmptyRanges[] = {
    {"empty", 1, 3, 3},        {"reversed", 1, 5, 2},          {"below_the_picture", 2, 14, 20},
    {"above_the_picture", 1, -5, 0}, {"scale_zero", 0, 0, 7},  {"negative_scale", -1, 0, 7},
    {"huge_scale", 1 << 20, 0, 7},
};

class BothEncoders : public ::testing::TestWithParam<RowEncoder> {};

TEST_P(BothEncoders, EmptyRangesAndBadScalesAppendNothing) {
  for (const Range& range : EmptyRanges) {
    // Starting from text shows that the encoder also leaves what is already in the string alone.
    std::string out = "kept";
    GetParam().Append(out, Frame(), range.Scale, range.Top, range.Bottom);
    EXPECT_EQ(out, "kept") << range.Name;
  }
}

TEST_P(BothEncoders, RangeReachingPastThePictureIsClampedToIt) {
  for (int scale = 1; scale <= 3; ++scale) {
    std::string clamped;
    std::string exact;
    GetParam().Append(clamped, Frame(), scale, -4, 99);
    GetParam().Append(exact, Frame(), scale, 0, 7 * scale);
    EXPECT_EQ(clamped, exact) << "scale " << scale;
  }
}

TEST_P(BothEncoders, TwoColourFramesShowEveryNonZeroValueWhite) {
  // 16 and 255 lie past the 16 palette entries, so a plain palette lookup could not serve them.
  const uint8_t pixels[6] = {0, 1, 7, 15, 16, 255};
  FrameView frame;
  frame.Width = 6;
  frame.Height = 1;
  frame.Pixels = pixels;
  frame.TwoColour = true;
  RgbImage shown;
  std::string error;
  ASSERT_TRUE(GetParam().Show(frame, shown, error)) << error;
  for (int x = 0; x < 6; ++x) EXPECT_EQ(shown.At(x, 0), x ? 0xFFFFFFu : 0u) << x;
}

INSTANTIATE_TEST_SUITE_P(Encoders, BothEncoders, ::testing::ValuesIn(RowEncoders),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
