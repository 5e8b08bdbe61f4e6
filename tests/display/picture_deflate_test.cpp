// SPDX-License-Identifier: MIT
// The picture deflater against zlib's inflater: frames of every shape of run (noise,
// one colour, stripes, rows too wide to copy from the row above), at scales 1 to 3,
// three and four bytes a pixel, whole and in parts.
#include <gtest/gtest.h>
#include <zlib.h>

#include "platform/display/picture_deflate.h"
#include "tests/display/encoder_frames.h"

namespace {

// Paints each table case into an OwnedFrame through its Pixel function, then checks DeflatePicture
// by unpacking its output with zlib and comparing it with bytes built from ScaledPicture. Each
// case runs with twoColour off and on, at each scale and pixel size, over several parts. A part's
// rows count scaled picture rows while its columns count frame pixels, so only the columns are
// multiplied by the scale on the way to bytes.
struct DeflateCase {
  const char* Name;
  int Width;
  int Height;
  uint8_t (*Pixel)(int x, int y);
};

// Unsigned products wrap, so a position gives the same byte on every run; the last shift keeps the
// top eight bits, 0 to 255.
uint8_t Noise(int x, int y) {
  uint32_t v = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u;
  v ^= v >> 13;
  return static_cast<uint8_t>(v * 0x5bd1e995u >> 24);
}
uint8_t Flat(int, int) { return 9; }
uint8_t Stripes(int x, int y) { return static_cast<uint8_t>((x / 3 + y / 2) % 16); }
// The one lit pixel of a row moves three columns a row and wraps at 50: row 20 has it at column
// 10.
uint8_t Sparse(int x, int y) { return x == y * 3 % 50 ? 14 : 0; }

constexpr DeflateCase DeflateCases[] = {
    {"noise", 97, 31, Noise},         {"flat", 640, 40, Flat},
    {"stripes", 130, 20, Stripes},    {"sparse", 600, 40, Sparse},
    {"one_pixel", 1, 1, Noise},       {"one_column", 1, 50, Stripes},
    {"too_wide_to_copy", 11000, 4, Sparse}, {"wide_noise", 4000, 3, Noise},
};

OwnedFrame Make(const DeflateCase& c, bool twoColour) {
  OwnedFrame frame{c.Width, c.Height, twoColour, {}};
  for (int y = 0; y < c.Height; ++y)
    for (int x = 0; x < c.Width; ++x) frame.Pixels.push_back(c.Pixel(x, y));
  return frame;
}

// The part's bytes as the terminal gets them, from ScaledPicture.
std::vector<uint8_t> Expected(const FrameView& frame, int scale, const PicturePart& part,
                              int bpp) {
  // Only rows Top to Bottom come back, so y starts at 0 below, but at full width, so x starts at
  // Left * scale: at scale 3, columns 2 to 4 are x 6 to 11.
  const RgbImage rgb = ScaledPicture(frame, scale, part.Top, part.Bottom);
  std::vector<uint8_t> bytes;
  for (int y = 0; y < rgb.Height; ++y) {
    for (int x = part.Left * scale; x < part.Right * scale; ++x) {
      const uint8_t* pixel = &rgb.Pixels[(static_cast<size_t>(y) * rgb.Width + x) * 3];
      bytes.insert(bytes.end(), pixel, pixel + 3);
      if (bpp == 4) bytes.push_back(0xFF);
    }
  }
  return bytes;
}

std::vector<uint8_t> Inflated(const std::vector<uint8_t>& packed, size_t expected) {
  // The spare 16 bytes let output a little too long unpack and fail on its size. An error gives an
  // empty vector, which cannot match, since a tested part holds at least one pixel.
  std::vector<uint8_t> bytes(expected + 16);
  uLongf size = bytes.size();
  if (uncompress(bytes.data(), &size, packed.data(), packed.size()) != Z_OK) return {};
  bytes.resize(size);
  return bytes;
}

class PictureDeflate : public ::testing::TestWithParam<DeflateCase> {};

TEST_P(PictureDeflate, InflatesToThePictureRows) {
  for (bool twoColour : {false, true}) {
    const OwnedFrame frame = Make(GetParam(), twoColour);
    for (int scale = 1; scale <= 3; ++scale) {
      for (int bpp : {3, 4}) {
        const int height = frame.Height * scale;
        const int width = frame.Width;
        const PicturePart parts[] = {{0, height, 0, width},
                                     {height / 3, height, 0, width},
                                     {height - 1, height, width / 2, width},
                                     {1, height / 2 + 1, width / 3, width / 3 + 1},
                                     {height / 4, height * 3 / 4, width / 5, width * 4 / 5}};
        for (const PicturePart& part : parts) {
          // Small frames make some parts empty: one_pixel at scale 1 gives rows 1 to 1 and 0 to 0
          // for the last two.
          if (part.Top >= part.Bottom || part.Left >= part.Right) continue;
          SCOPED_TRACE("scale " + std::to_string(scale) + " bpp " + std::to_string(bpp) +
                       " rows " + std::to_string(part.Top) + "-" + std::to_string(part.Bottom) +
                       " columns " + std::to_string(part.Left) + "-" +
                       std::to_string(part.Right) + (twoColour ? " two-colour" : ""));
          const std::vector<uint8_t> expected = Expected(frame.View(), scale, part, bpp);
          const std::vector<uint8_t> packed = DeflatePicture(frame.View(), scale, part, bpp);
          EXPECT_TRUE(Inflated(packed, expected.size()) == expected);
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Frames, PictureDeflate, ::testing::ValuesIn(DeflateCases),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
