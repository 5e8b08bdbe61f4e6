// SPDX-License-Identifier: MIT
// The kitty encoder: every golden screen at scales 1 to 3 in every pixel format decoded
// back pixel for pixel, row updates over a shown frame, chunks, deletion and ranges.
#include <gtest/gtest.h>

#include "platform/display/kitty.h"
#include "bench/kitty_payloads.h"
#include "tests/display/encoder_frames.h"
#include "tests/display/golden_fixture.h"
#include "tests/display/kitty_decoder.h"

namespace {

constexpr const char* PayloadNames[] = {"rgb", "rgb_zlib", "rgb_runs", "rgba_runs"};

std::string ActualDir() { return std::string(TALVIR_ACTUAL_DIR) + "/kitty"; }

constexpr uint32_t ImageId = 7001;

class KittyScreenTest : public GoldenFrameTest {
 protected:
  KittyPayload Payload() const { return static_cast<KittyPayload>(GetParam().Payload); }
  std::string Name(const char* what) const {
    return EncoderCaseName(GetParam(), PayloadNames[Payload()]) + "_" + what;
  }
};

TEST_P(KittyScreenTest, WholeFrameDecodesToThePictureExactly) {
  std::string commands;
  AppendKittyFrameAs(commands, frame.View(), Scale(), ImageId, Payload());
  KittyScreen screen;
  std::string error;
  ASSERT_TRUE(ApplyKitty(screen, commands, error)) << error;
  ASSERT_EQ(screen.Images.count(ImageId), 1u);
  const RgbImage expected = ScaledPicture(frame.View(), Scale(), 0, PictureHeight());
  EXPECT_EQ(CompareImages(expected, screen.Images[ImageId], ActualDir(), Name("whole")), "");
}

// Picture row ranges of a sweep step's update: the strip mark's rows alone, from the
// point to the strip, from a text row's top, the last rows of the picture.
struct RowRange {
  const char* Name;
  int Top;      // in frame rows from the first changed row (negative: above it)
  int Bottom;   // in frame rows past the last changed row
};

constexpr RowRange RowRanges[] = {{"changed", 0, 0}, {"wider", -3, 2}, {"to_the_end", 0, 99}};

TEST_P(KittyScreenTest, RowUpdateOverTheShownFrameGivesTheNewFrame) {
  const int column = frame.Width * 2 / 3;
  const int stripTop = frame.Height - 25;
  const OwnedFrame next = WithSweepStep(frame, column, stripTop - 7, 14, stripTop, 9);
  for (const RowRange& range : RowRanges) {
    SCOPED_TRACE(range.Name);
    std::string commands;
    AppendKittyFrameAs(commands, frame.View(), Scale(), ImageId, Payload());
    const int top = (stripTop - 7 + range.Top) * Scale();
    const int bottom = std::min((stripTop + 9 + range.Bottom) * Scale(), PictureHeight());
    AppendKittyRowsAs(commands, next.View(), Scale(), ImageId, top, bottom, Payload());
    KittyScreen screen;
    std::string error;
    ASSERT_TRUE(ApplyKitty(screen, commands, error)) << error;
    const RgbImage expected = ScaledPicture(next.View(), Scale(), 0, PictureHeight());
    EXPECT_EQ(CompareImages(expected, screen.Images[ImageId], ActualDir(), Name("update")), "");
  }
}

// Picture columns of a sweep step's update around the changed frame column c: exactly
// its picture columns, one picture column inside it (widened to the whole column), or
// wider and off the frame columns' edges. Left = c * scale + LeftShift(scale), Right =
// (c + 1) * scale + RightShift(scale).
struct ColumnRange {
  const char* Name;
  int (*LeftShift)(int scale);
  int (*RightShift)(int scale);
};

constexpr ColumnRange ColumnRanges[] = {
    {"exact",  [](int) { return 0; },                [](int) { return 0; }},
    {"inside", [](int scale) { return scale / 2; },  [](int scale) { return -(scale - 1) / 2; }},
    {"wider",  [](int) { return -5; },               [](int) { return 7; }},
};

TEST_P(KittyScreenTest, ColumnUpdatesOverTheShownFrameGiveTheNewFrame) {
  const int column = frame.Width * 2 / 3;
  const int pointRow = frame.Height / 4;
  const int stripTop = frame.Height - 25;
  const OwnedFrame next = WithSweepStep(frame, column, pointRow, 14, stripTop, 9);
  const int s = Scale();
  for (const ColumnRange& range : ColumnRanges) {
    for (const bool apart : {true, false}) {
      SCOPED_TRACE(std::string(range.Name) + (apart ? " apart" : " merged"));
      const int left = column * s + range.LeftShift(s);
      const int right = (column + 1) * s + range.RightShift(s);
      std::string commands;
      AppendKittyFrameAs(commands, frame.View(), s, ImageId, Payload());
      if (apart) {
        AppendKittyPartAs(commands, next.View(), s, ImageId, pointRow * s, (pointRow + 1) * s, left,
                          right, Payload());
        AppendKittyPartAs(commands, next.View(), s, ImageId, stripTop * s, (stripTop + 9) * s,
                          left, right, Payload());
      } else {
        AppendKittyPartAs(commands, next.View(), s, ImageId, pointRow * s, (stripTop + 9) * s,
                          left, right, Payload());
      }
      KittyScreen screen;
      std::string error;
      ASSERT_TRUE(ApplyKitty(screen, commands, error)) << error;
      const RgbImage expected = ScaledPicture(next.View(), s, 0, PictureHeight());
      EXPECT_EQ(CompareImages(expected, screen.Images[ImageId], ActualDir(), Name("columns")), "");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Golden, KittyScreenTest, ::testing::ValuesIn(EncoderCases(4)),
                         [](const auto& info) {
                           return EncoderCaseName(info.param, PayloadNames[info.param.Payload]);
                         });

const uint8_t Tiny[3][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {8, 9, 14, 15}};

FrameView TinyFrame() {
  FrameView frame;
  frame.Width = 4;
  frame.Height = 3;
  frame.Pixels = &Tiny[0][0];
  return frame;
}

}  // namespace

TEST(Kitty, SmallFrameIsOneCommandWithTheDocumentedKeys) {
  std::string commands;
  AppendKittyFrameAs(commands, TinyFrame(), 1, 42, kpRgb);
  const std::string keys = "\x1b_Ga=T,f=24,s=4,v=3,i=42,C=1,q=2,m=0;";
  // 12 pixels, 36 bytes, 48 base64 digits, the first two pixels 000000 0000AA.
  ASSERT_EQ(commands.size(), keys.size() + 48 + 2);
  EXPECT_EQ(commands.substr(0, keys.size()), keys);
  EXPECT_EQ(commands.substr(keys.size(), 8), "AAAAAACq");
  EXPECT_EQ(commands.substr(commands.size() - 2), "\x1b\\");
}

TEST(Kitty, RowEditNamesTheRootFrameAndTheRows) {
  std::string commands;
  AppendKittyRowsAs(commands, TinyFrame(), 2, 42, 3, 5, kpRgb);
  const std::string keys = "\x1b_Ga=f,r=1,X=1,x=0,y=3,f=24,s=8,v=2,i=42,q=2,m=0;";
  EXPECT_EQ(commands.substr(0, keys.size()), keys);
  EXPECT_EQ(commands.size(), keys.size() + 64 + 2);   // 16 pixels, 48 bytes
}

std::vector<uint8_t> Noise(size_t count) {
  std::vector<uint8_t> noise(count);
  uint32_t state = 1;
  for (uint8_t& value : noise) value = static_cast<uint8_t>((state = state * 1103515245 + 12345) >> 16);
  return noise;
}

TEST(Kitty, LargeFramesComeInChunksOfAtMost4096Bytes) {
  const std::vector<uint8_t> noise = Noise(640 * 480);
  FrameView frame;
  frame.Width = 640;
  frame.Height = 480;
  frame.Pixels = noise.data();
  for (KittyPayload payload : {kpRgb, kpRgbZlib, kpRgbRuns}) {
    std::string commands;
    AppendKittyFrameAs(commands, frame, 1, 1, payload);
    KittyScreen screen;
    std::string error;
    ASSERT_TRUE(ApplyKitty(screen, commands, error)) << error;
    EXPECT_GT(screen.Commands, 1);
    EXPECT_EQ(screen.LargestChunk, 4096u);
    EXPECT_EQ(CompareImages(FrameToRgb(frame), screen.Images[1], ActualDir(), "noise"), "");
  }
}

// Large edits are split into edits of one chunk each, by rows and, for a row too large,
// by columns: noise at scale 3 has rows of over 4096 bytes in every format.
TEST(Kitty, LargeRowUpdatesAreEditsOfOneChunkEach) {
  const std::vector<uint8_t> before(200 * 60, 1);
  const std::vector<uint8_t> after = Noise(200 * 60);
  FrameView frame;
  frame.Width = 200;
  frame.Height = 60;
  for (KittyPayload payload : {kpRgb, kpRgbZlib, kpRgbRuns, kpRgbaRuns}) {
    SCOPED_TRACE(PayloadNames[payload]);
    std::string commands;
    frame.Pixels = before.data();
    AppendKittyFrameAs(commands, frame, 3, 1, payload);
    frame.Pixels = after.data();
    AppendKittyRowsAs(commands, frame, 3, 1, 5, 170, payload);
    KittyScreen screen;
    std::string error;
    ASSERT_TRUE(ApplyKitty(screen, commands, error)) << error;
    RgbImage expected = ScaledPicture(OwnedFrame{200, 60, false, before}.View(), 3, 0, 180);
    Paste(expected, ScaledPicture(frame, 3, 5, 170), 5, {});
    EXPECT_EQ(CompareImages(expected, screen.Images[1], ActualDir(), "large_update"), "");
  }
}

TEST(Kitty, DeleteFreesTheImageById) {
  std::string commands;
  AppendKittyDelete(commands, 4000000000u);
  EXPECT_EQ(commands, "\x1b_Ga=d,d=I,i=4000000000,q=2\x1b\\");
  std::string both;
  AppendKittyFrame(both, TinyFrame(), 1, 9);
  AppendKittyDelete(both, 9);
  KittyScreen screen;
  std::string error;
  ASSERT_TRUE(ApplyKitty(screen, both, error)) << error;
  EXPECT_TRUE(screen.Images.empty());
}

TEST(Kitty, FrameOfNoPixelsAppendsNothing) {
  std::string commands;
  AppendKittyFrame(commands, FrameView{}, 1, 1);
  AppendKittyFrame(commands, TinyFrame(), 0, 1);
  EXPECT_EQ(commands, "");
}
