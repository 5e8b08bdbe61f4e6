// The picture deflater against zlib's inflater: frames of every shape of run (noise,
// one colour, stripes, rows too wide to copy from the row above), at scales 1 to 3,
// three and four bytes a pixel, whole and in row ranges.
#include <gtest/gtest.h>
#include <zlib.h>

#include "platform/display/picture_deflate.h"
#include "tests/display/encoder_frames.h"

namespace {

struct DeflateCase {
  const char* Name;
  int Width;
  int Height;
  uint8_t (*Pixel)(int x, int y);
};

uint8_t Noise(int x, int y) {
  uint32_t v = static_cast<uint32_t>(x * 73856093 ^ y * 19349663);
  v ^= v >> 13;
  return static_cast<uint8_t>(v * 0x5bd1e995u >> 24);
}
uint8_t Flat(int, int) { return 9; }
uint8_t Stripes(int x, int y) { return static_cast<uint8_t>((x / 3 + y / 2) % 16); }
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

// The picture's bytes as the terminal gets them, from ScaledPicture.
std::vector<uint8_t> Expected(const FrameView& frame, int scale, int top, int bottom, int bpp) {
  const RgbImage rgb = ScaledPicture(frame, scale, top, bottom);
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i < rgb.Pixels.size(); i += 3) {
    bytes.insert(bytes.end(), &rgb.Pixels[i], &rgb.Pixels[i] + 3);
    if (bpp == 4) bytes.push_back(0xFF);
  }
  return bytes;
}

std::vector<uint8_t> Inflated(const std::vector<uint8_t>& packed, size_t expected) {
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
        for (auto [top, bottom] : {std::pair{0, height}, std::pair{height / 3, height},
                                   std::pair{height - 1, height}, std::pair{1, height / 2 + 1}}) {
          if (top >= bottom) continue;
          SCOPED_TRACE("scale " + std::to_string(scale) + " bpp " + std::to_string(bpp) +
                       " rows " + std::to_string(top) + "-" + std::to_string(bottom) +
                       (twoColour ? " two-colour" : ""));
          const std::vector<uint8_t> expected = Expected(frame.View(), scale, top, bottom, bpp);
          const std::vector<uint8_t> packed =
              DeflatePictureRows(frame.View(), scale, top, bottom, bpp);
          EXPECT_TRUE(Inflated(packed, expected.size()) == expected);
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Frames, PictureDeflate, ::testing::ValuesIn(DeflateCases),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
