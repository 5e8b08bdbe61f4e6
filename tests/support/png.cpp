// SPDX-License-Identifier: MIT
// PNG helpers for tests: reading through libpng's simplified API, writing through the
// headless presenter's writer, and a pixel-by-pixel comparison with a diff image.
#include "tests/support/png.h"

#include <png.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/display/headless.h"

namespace {

// Converts PNG files and frames into one packed RGB layout and compares two such images. Pixel (x,
// y) has index y * Width + x and starts at byte 3 * index; SetPixel and PixelAt translate between
// those bytes and 0xRRGGBB. CompareImages relies on both, and its message points at the files it
// writes beside the result.
constexpr uint32_t DiffMark = 0xFF0000;

void SetPixel(RgbImage& image, size_t index, uint32_t colour) {
  image.Pixels[index * 3] = static_cast<uint8_t>(colour >> 16);
  image.Pixels[index * 3 + 1] = static_cast<uint8_t>(colour >> 8);
  image.Pixels[index * 3 + 2] = static_cast<uint8_t>(colour);
}

uint32_t PixelAt(const RgbImage& image, size_t index) {
  const uint8_t* p = &image.Pixels[index * 3];
  return uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
}

// A quarter of the brightness, so that the red marks stand out.
uint32_t Dimmed(uint32_t colour) { return colour >> 2 & 0x3F3F3F; }

std::string Hex(uint32_t colour) {
  // Room for the sign, six digits and the terminating zero.
  char text[8];
  std::snprintf(text, sizeof text, "#%06X", static_cast<unsigned>(colour));
  return text;
}

std::string SizeText(const RgbImage& image) {
  return std::to_string(image.Width) + "x" + std::to_string(image.Height);
}

}  // namespace

// There is no range check: x and y must lie inside the image. The cast makes the product a size_t,
// so it cannot overflow an int.
uint32_t RgbImage::At(int x, int y) const { return PixelAt(*this, static_cast<size_t>(y) * Width + x); }

bool ReadPng(const std::string& path, RgbImage& image, std::string& error) {
  png_image reader{};
  reader.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&reader, path.c_str())) {
    error = path + ": " + reader.message;
    return false;
  }
  // The format must be set before PNG_IMAGE_SIZE, which derives the bytes per pixel from it.
  reader.format = PNG_FORMAT_RGB;
  image.Width = static_cast<int>(reader.width);
  image.Height = static_cast<int>(reader.height);
  image.Pixels.assign(PNG_IMAGE_SIZE(reader), 0);
  // A row stride of 0 means packed rows. Without a background colour, libpng blends translucent
  // pixels over what the buffer holds, here the zeros (black) from assign.
  if (!png_image_finish_read(&reader, nullptr, image.Pixels.data(), 0, nullptr)) {
    error = path + ": " + reader.message;
    png_image_free(&reader);
    return false;
  }
  return true;
}

bool WritePng(const std::string& path, const RgbImage& image) {
  return WriteRgbPng(path, image.Width, image.Height, image.Pixels.data());
}

RgbImage FrameToRgb(const FrameView& frame) {
  RgbImage image{frame.Width, frame.Height, {}};
  const size_t count = static_cast<size_t>(frame.Width) * frame.Height;
  image.Pixels.resize(count * 3);
  for (size_t i = 0; i < count; ++i) SetPixel(image, i, PixelColour(frame, frame.Pixels[i]));
  return image;
}

std::string CompareImages(const RgbImage& expected, const RgbImage& actual,
                          const std::string& directory, const std::string& name) {
  const bool sameSize = expected.Width == actual.Width && expected.Height == actual.Height;
  if (sameSize && expected.Pixels == actual.Pixels) return "";
  std::error_code ignored;
  // An error here does not hide the mismatch: the function goes on and still returns its message.
  std::filesystem::create_directories(directory, ignored);
  const std::string base = (std::filesystem::path(directory) / name).string();
  WritePng(base + "-actual.png", actual);
  if (!sameSize)
    return "size differs: expected " + SizeText(expected) + ", actual " + SizeText(actual) +
           "; actual image in " + base + "-actual.png";
  RgbImage diff = expected;
  size_t count = 0;
  size_t first = 0;
  for (size_t i = 0; i < static_cast<size_t>(expected.Width) * expected.Height; ++i) {
    const bool differs = PixelAt(expected, i) != PixelAt(actual, i);
    // The increment runs only for differing pixels, so first keeps the lowest index in row order.
    if (differs && count++ == 0) first = i;
    SetPixel(diff, i, differs ? DiffMark : Dimmed(PixelAt(expected, i)));
  }
  WritePng(base + "-diff.png", diff);
  // Turns the index back into coordinates: with a width of 10, index 23 is (3, 2). Equal images
  // returned early, so first names a real difference as long as each Pixels holds 3 * Width *
  // Height bytes.
  const int x = static_cast<int>(first % expected.Width);
  const int y = static_cast<int>(first / expected.Width);
  return std::to_string(count) + " pixels differ; the first at (" + std::to_string(x) + ", " +
         std::to_string(y) + "): expected " + Hex(expected.At(x, y)) + ", actual " +
         Hex(actual.At(x, y)) + "; see " + base + "-actual.png and " + base + "-diff.png";
}
