// SPDX-License-Identifier: MIT
// PNG files: frames written in their shown colours and read back, and the comparison
// that explains a mismatch and leaves the actual image and a diff.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/display/headless.h"
#include "tests/support/png.h"

namespace {

// Frames of palette indices are converted to RGB or written as PNG, read back and compared.
// CompareImages returns an empty string for equal images; otherwise it returns a message, and for
// differing pixels the test also expects an actual image and a diff on disk. The tests share one
// output directory, each using its own names inside it.
const std::string OutputDir = std::string(TALVIR_ACTUAL_DIR) + "/png_test";

TEST(Png, AFrameIsWrittenInThePaletteColours) {
  // Stored row by row, three to a row: index 3, value 7, is pixel (0, 1).
  const uint8_t pixels[6] = {0, 1, 4, 7, 14, 15};
  const FrameView frame{3, 2, pixels, false, 4, 3};
  std::filesystem::create_directories(OutputDir);
  const std::string path = OutputDir + "/palette.png";
  ASSERT_TRUE(WriteFramePng(frame, path));
  RgbImage image;
  std::string error;
  ASSERT_TRUE(ReadPng(path, image, error)) << error;
  // Asserted because the At calls below rely on a 3x2 image.
  ASSERT_EQ(image.Width, 3);
  ASSERT_EQ(image.Height, 2);
  EXPECT_EQ(image.At(0, 0), 0x000000u);
  EXPECT_EQ(image.At(1, 0), 0x0000AAu);
  EXPECT_EQ(image.At(2, 0), 0xAA0000u);
  EXPECT_EQ(image.At(0, 1), 0xAAAAAAu);
  EXPECT_EQ(image.At(1, 1), 0xFFFF55u);
  EXPECT_EQ(image.At(2, 1), 0xFFFFFFu);
  EXPECT_EQ(CompareImages(FrameToRgb(frame), image, OutputDir, "palette"), "");
}

TEST(Png, TwoColourFramesAreBlackAndWhite) {
  // With the two-colour flag set, value 1 is white, not the blue it gives above.
  const uint8_t pixels[2] = {0, 1};
  const FrameView frame{2, 1, pixels, true, 4, 3};
  const RgbImage image = FrameToRgb(frame);
  EXPECT_EQ(image.At(0, 0), 0x000000u);
  EXPECT_EQ(image.At(1, 0), 0xFFFFFFu);
}

TEST(Png, AMismatchIsCountedAndLeavesTheActualImageAndADiff) {
  // The arrays differ at indices 3 and 4, so at (0, 1) and (1, 1).
  const uint8_t expectedPixels[6] = {0, 0, 0, 0, 15, 0};
  const uint8_t actualPixels[6] = {0, 0, 0, 4, 14, 0};
  const RgbImage expected = FrameToRgb({3, 2, expectedPixels, false, 4, 3});
  const RgbImage actual = FrameToRgb({3, 2, actualPixels, false, 4, 3});
  // Files left by an earlier run could satisfy the reads below even if nothing was written.
  std::filesystem::remove_all(OutputDir + "/mismatch");
  const std::string message = CompareImages(expected, actual, OutputDir + "/mismatch", "case");
  EXPECT_NE(message.find("2 pixels differ"), std::string::npos) << message;
  EXPECT_NE(message.find("(0, 1)"), std::string::npos) << message;
  RgbImage written;
  RgbImage diff;
  std::string error;
  ASSERT_TRUE(ReadPng(OutputDir + "/mismatch/case-actual.png", written, error)) << error;
  EXPECT_EQ(CompareImages(actual, written, OutputDir, "unused"), "");
  ASSERT_TRUE(ReadPng(OutputDir + "/mismatch/case-diff.png", diff, error)) << error;
  EXPECT_EQ(diff.At(0, 1), 0xFF0000u);
  EXPECT_EQ(diff.At(1, 1), 0xFF0000u);
  EXPECT_EQ(diff.At(0, 0), 0x000000u);
}

TEST(Png, ASizeMismatchSaysSo) {
  // Both shapes hold six equal pixels, so only the dimensions can tell them apart.
  const uint8_t pixels[6] = {};
  const RgbImage wide = FrameToRgb({3, 2, pixels, false, 4, 3});
  const RgbImage tall = FrameToRgb({2, 3, pixels, false, 4, 3});
  const std::string message = CompareImages(wide, tall, OutputDir, "size");
  EXPECT_NE(message.find("expected 3x2, actual 2x3"), std::string::npos) << message;
}

TEST(Png, AMissingFileIsAnError) {
  RgbImage image;
  std::string error;
  EXPECT_FALSE(ReadPng(OutputDir + "/no-such-file.png", image, error));
  // The other tests print this text when a read fails.
  EXPECT_FALSE(error.empty());
}

}  // namespace
