// SPDX-License-Identifier: MIT
// The kitty pixel formats besides the program's own, as packings of the kitty encoder:
// the scaled pixels as they are, the same deflated by zlib, and the frame's runs
// deflated with an opaque alpha byte.
#include "bench/kitty_payloads.h"

#include <zlib.h>

#include <array>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/display/kitty_packing.h"

namespace {

constexpr int DeflateLevel = 1;   // zlib's fastest: long runs pack well at any level

// The part's pixels, row after row; a picture row shows frame row / scale.
std::vector<uint8_t> PicturePixels(const FrameView& frame, int scale, const PicturePart& part) {
  const size_t rowBytes = static_cast<size_t>(part.Right - part.Left) * scale * 3;
  std::vector<uint8_t> rows(rowBytes * static_cast<size_t>(part.Bottom - part.Top));
  uint8_t* at = rows.data();
  for (int row = part.Top; row < part.Bottom; ++row, at += rowBytes) {
    if (row != part.Top && row % scale != 0) {
      std::memcpy(at, at - rowBytes, rowBytes);
      continue;
    }
    const uint8_t* pixels = frame.Pixels + static_cast<size_t>(row / scale) * frame.Width;
    uint8_t* out = at;
    for (int x = part.Left; x < part.Right; ++x) {
      const uint32_t rgb = PixelColour(frame, pixels[x]);
      for (int i = 0; i < scale; ++i, out += 3) {
        out[0] = static_cast<uint8_t>(rgb >> 16);
        out[1] = static_cast<uint8_t>(rgb >> 8);
        out[2] = static_cast<uint8_t>(rgb);
      }
    }
  }
  return rows;
}

std::vector<uint8_t> PixelsDeflatedByZlib(const FrameView& frame, int scale,
                                          const PicturePart& part) {
  const std::vector<uint8_t> data = PicturePixels(frame, scale, part);
  uLongf size = compressBound(data.size());
  std::vector<uint8_t> packed(size);
  if (compress2(packed.data(), &size, data.data(), data.size(), DeflateLevel) != Z_OK) return {};
  packed.resize(size);
  return packed;
}

std::vector<uint8_t> RunsWithAlpha(const FrameView& frame, int scale, const PicturePart& part) {
  return DeflatePicture(frame, scale, part, 4);
}

//                               format       packing
const KittyPacking Raw      = {"f=24,",     PicturePixels};
const KittyPacking Zlib     = {"f=24,o=z,", PixelsDeflatedByZlib};
const KittyPacking RgbaRuns = {"f=32,o=z,", RunsWithAlpha};

// The packing of each format, in the order of KittyPayload: kpRgbRuns is the program's.
const std::array<const KittyPacking*, 4> Packings = {&Raw, &Zlib, &KittyRuns, &RgbaRuns};

const KittyPacking& PackingOf(KittyPayload payload) { return *Packings[payload]; }

}  // namespace

void AppendKittyFrameAs(std::string& out, const FrameView& frame, int scale, uint32_t id,
                        KittyPayload payload) {
  AppendKittyFrameWith(out, frame, scale, id, PackingOf(payload));
}

void AppendKittyRowsAs(std::string& out, const FrameView& frame, int scale, uint32_t id, int top,
                       int bottom, KittyPayload payload) {
  AppendKittyPartWith(out, frame, scale, id, top, bottom, 0, std::numeric_limits<int>::max(),
                      PackingOf(payload));
}

void AppendKittyPartAs(std::string& out, const FrameView& frame, int scale, uint32_t id,
                       int top, int bottom, int left, int right, KittyPayload payload) {
  AppendKittyPartWith(out, frame, scale, id, top, bottom, left, right, PackingOf(payload));
}
