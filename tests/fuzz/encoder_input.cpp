// SPDX-License-Identifier: MIT
// The encoders' fuzzing entry: bytes to two frames and a rectangle, every encoder run on
// them, its output decoded by the tests' strict decoders and compared with pictures
// made here from the frames directly.
#include "tests/fuzz/encoder_input.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "platform/graph/presenter.h"
#include "platform/display/kitty.h"
#include "bench/kitty_payloads.h"
#include "platform/display/sixel.h"
#include "tests/display/kitty_decoder.h"
#include "tests/display/sixel_decoder.h"

namespace {

constexpr size_t HeaderBytes = 12;
// Frames of at most 96 x 96: at scale 4 a picture still spans many sixel bands and
// kitty chunks, and the fuzzer runs many more inputs than at 256.
constexpr int LargestSide = 96;
constexpr uint32_t Id = 1;

int Byte(const uint8_t* data, size_t size, size_t at) { return at < size ? data[at] : 0; }

// A picture row or column from two bytes: -8 up to two picture sides.
int PlaceFrom(const uint8_t* data, size_t size, size_t at, int side) {
  const int value = Byte(data, size, at) << 8 | Byte(data, size, at + 1);
  return value % (2 * side + 9) - 8;
}

// A rectangle of the picture, [Top, Bottom) x [Left, Right).
struct Rectangle {
  int Top;
  int Bottom;
  int Left;
  int Right;

  bool Empty() const { return Top >= Bottom || Left >= Right; }
  bool Holds(int x, int y) const { return y >= Top && y < Bottom && x >= Left && x < Right; }
};

struct Input {
  std::vector<uint8_t> FirstPixels;
  std::vector<uint8_t> SecondPixels;
  FrameView First;
  FrameView Second;
  int Scale = 1;
  Rectangle Asked{};     // as given to the encoders
  Rectangle Clipped{};   // within the picture
};

void ReadInput(const uint8_t* data, size_t size, Input& in) {
  FrameView frame;
  frame.Width = Byte(data, size, 0) % LargestSide + 1;
  frame.Height = Byte(data, size, 1) % LargestSide + 1;
  in.Scale = Byte(data, size, 2) % 4 + 1;
  frame.TwoColour = Byte(data, size, 3) & 1;
  const int width = frame.Width * in.Scale;
  const int height = frame.Height * in.Scale;
  in.Asked = {PlaceFrom(data, size, 4, height), PlaceFrom(data, size, 6, height),
              PlaceFrom(data, size, 8, width), PlaceFrom(data, size, 10, width)};
  in.Clipped = {std::max(in.Asked.Top, 0), std::min(in.Asked.Bottom, height),
                std::max(in.Asked.Left, 0), std::min(in.Asked.Right, width)};
  const size_t count = static_cast<size_t>(frame.Width) * frame.Height;
  in.FirstPixels.assign(count, 0);
  for (size_t i = 0; i < count && HeaderBytes + i < size; ++i)
    in.FirstPixels[i] = data[HeaderBytes + i];
  const int change = Byte(data, size, HeaderBytes + count) | 1;
  in.SecondPixels = in.FirstPixels;
  for (size_t i = 0; i < count; ++i)
    in.SecondPixels[i] = static_cast<uint8_t>(in.SecondPixels[i] + change * (i + 1));
  in.First = in.Second = frame;
  in.First.Pixels = in.FirstPixels.data();
  in.Second.Pixels = in.SecondPixels.data();
}

// The colour a sixel terminal shows for a channel sent as a whole percentage.
uint32_t AsPercentages(uint32_t rgb) {
  uint32_t shown = 0;
  for (int shift = 16; shift >= 0; shift -= 8) {
    const uint32_t percent = ((rgb >> shift & 0xFF) * 100 + 127) / 255;
    shown |= (percent * 255 + 50) / 100 << shift;
  }
  return shown;
}

// The picture's pixel (x, y) of the frame at the scale.
uint32_t PictureAt(const FrameView& frame, int scale, int x, int y) {
  return PixelColour(frame, frame.Pixels[static_cast<size_t>(y / scale) * frame.Width + x / scale]);
}

uint32_t ImageAt(const RgbImage& image, int x, int y) {
  const size_t at = (static_cast<size_t>(y) * image.Width + x) * 3;
  return uint32_t{image.Pixels[at]} << 16 | uint32_t{image.Pixels[at + 1]} << 8 | image.Pixels[at + 2];
}

// A sixel image of the clipped rectangle whose top-left pixel shows picture pixel
// (originX, originY): it must paint the rectangle, in the frame's colours, and nothing else.
std::string CheckSixelImage(const Input& in, const std::string& out, const Rectangle& painted,
                            int originX, int originY, const char* name) {
  if (painted.Empty()) return out.empty() ? "" : std::string(name) + ": an image of nothing";
  SixelPicture picture;
  std::string error;
  if (!DecodeSixel(out, picture, error)) return std::string(name) + ": " + error;
  if (!picture.Transparent) return std::string(name) + ": unpainted pixels not transparent";
  if (picture.Picture.Width != painted.Right - originX ||
      picture.Picture.Height != painted.Bottom - originY)
    return std::string(name) + ": the wrong raster size";
  for (int y = 0; y < picture.Picture.Height; ++y) {
    for (int x = 0; x < picture.Picture.Width; ++x) {
      const bool inside = painted.Holds(originX + x, originY + y);
      if (picture.Painted[static_cast<size_t>(y) * picture.Picture.Width + x] != inside)
        return std::string(name) + (inside ? ": a pixel left unpainted" : ": a pixel painted outside");
      if (inside && ImageAt(picture.Picture, x, y) !=
                        AsPercentages(PictureAt(in.First, in.Scale, originX + x, originY + y)))
        return std::string(name) + ": a pixel of the wrong colour";
    }
  }
  return "";
}

std::string CheckSixel(const Input& in) {
  const Rectangle& r = in.Asked;
  const Rectangle& c = in.Clipped;
  std::string out;
  AppendSixelPart(out, in.First, in.Scale, r.Top, r.Bottom, r.Left, r.Right);
  std::string wrong = CheckSixelImage(in, out, c, c.Left, c.Top, "sixel part");
  if (!wrong.empty()) return wrong;
  out.clear();
  AppendSixelInPlace(out, in.First, in.Scale, r.Top, r.Bottom, r.Left, r.Right);
  wrong = CheckSixelImage(in, out, c, 0, 0, "sixel in place");
  if (!wrong.empty()) return wrong;
  out.clear();
  AppendSixel(out, in.First, in.Scale, r.Top, r.Bottom);
  const Rectangle rows{c.Top, c.Bottom, 0, in.First.Width * in.Scale};
  return CheckSixelImage(in, out, rows, 0, c.Top, "sixel rows");
}

// The kitty image must be the first frame's picture, with the second frame's pixels in
// `fresh`.
std::string CheckKittyImage(const Input& in, const KittyScreen& screen, const Rectangle& fresh,
                            const std::string& name) {
  const auto found = screen.Images.find(Id);
  if (screen.Images.size() != 1 || found == screen.Images.end()) return name + ": not one image";
  const RgbImage& image = found->second;
  if (image.Width != in.First.Width * in.Scale || image.Height != in.First.Height * in.Scale)
    return name + ": the wrong image size";
  for (int y = 0; y < image.Height; ++y) {
    for (int x = 0; x < image.Width; ++x) {
      const FrameView& frame = fresh.Holds(x, y) ? in.Second : in.First;
      if (ImageAt(image, x, y) != PictureAt(frame, in.Scale, x, y))
        return name + ": a pixel of the wrong colour";
    }
  }
  return "";
}

// Commands applied to the screen, and the image then checked.
std::string Apply(KittyScreen& screen, const std::string& out, const Input& in,
                  const Rectangle& fresh, const std::string& name) {
  std::string error;
  if (!ApplyKitty(screen, out, error)) return name + ": " + error;
  return CheckKittyImage(in, screen, fresh, name);
}

// The whole first frame, then the rectangle of the second (widened to whole frame
// columns), then its rows, then the deletion.
std::string CheckKitty(const Input& in, KittyPayload payload) {
  const std::string name = "kitty payload " + std::to_string(payload);
  const Rectangle& r = in.Asked;
  const Rectangle& c = in.Clipped;
  const int s = in.Scale;
  KittyScreen screen;
  std::string out;
  AppendKittyFrameAs(out, in.First, s, Id, payload);
  std::string wrong = Apply(screen, out, in, {0, 0, 0, 0}, name + " frame");
  if (!wrong.empty()) return wrong;
  out.clear();
  AppendKittyPartAs(out, in.Second, s, Id, r.Top, r.Bottom, r.Left, r.Right, payload);
  if (c.Empty() && !out.empty()) return name + " part: commands for nothing";
  const Rectangle part{c.Top, c.Bottom, c.Left / s * s, (c.Right + s - 1) / s * s};
  wrong = Apply(screen, out, in, c.Empty() ? Rectangle{0, 0, 0, 0} : part, name + " part");
  if (!wrong.empty()) return wrong;
  out.clear();
  AppendKittyRowsAs(out, in.Second, s, Id, r.Top, r.Bottom, payload);
  const Rectangle rows{c.Top, c.Bottom, 0, in.First.Width * s};
  wrong = Apply(screen, out, in, c.Top < c.Bottom ? rows : Rectangle{0, 0, 0, 0}, name + " rows");
  if (!wrong.empty()) return wrong;
  out.clear();
  AppendKittyDelete(out, Id);
  std::string error;
  if (!ApplyKitty(screen, out, error)) return name + " delete: " + error;
  return screen.Images.empty() ? "" : name + " delete: the image stays";
}

}  // namespace

std::string CheckEncoders(const uint8_t* data, size_t size) {
  Input in;
  ReadInput(data, size, in);
  std::string wrong = CheckSixel(in);
  for (int payload = kpRgb; payload <= kpRgbaRuns && wrong.empty(); ++payload)
    wrong = CheckKitty(in, static_cast<KittyPayload>(payload));
  return wrong;
}
