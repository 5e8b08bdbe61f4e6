// SPDX-License-Identifier: MIT
// Frames for the encoder tests: golden screens turned back into palette indices.
#include "tests/display/encoder_frames.h"

#include <cmath>

// Turns golden PNG screens into palette-index frames and builds the RGB pictures that decoded
// encoder output is compared with. LoadGoldenFrame maps each colour to an index, and ScaledPicture
// goes the other way through PixelColour, repeating pixels for the scale. WithSweepStep makes the
// changed frame for update tests, and the paste functions lay a partial picture over an expected
// one.
const GoldenScreen GoldenScreens[6] = {
    {"sin_x_zoom50", false},     {"inverse_x_zoom30", false},  {"exp_x_zoom1", false},
    {"syntax_zoom7", false},     {"cga_sin_x_zoom50", true},   {"hercules_x_zoom30", true},
};

// The view borrows the pixel vector, so the frame must outlive it and not resize Pixels meanwhile.
FrameView OwnedFrame::View() const {
  FrameView view;
  view.Width = Width;
  view.Height = Height;
  view.Pixels = Pixels.data();
  view.TwoColour = TwoColour;
  return view;
}

namespace {

int PaletteIndex(uint32_t colour, bool twoColour) {
  if (twoColour) return colour == 0 ? 0 : colour == 0xFFFFFF ? 1 : -1;
  for (size_t i = 0; i < Palette16.size(); ++i)
    if (Palette16[i] == colour) return static_cast<int>(i);
  return -1;
}

// The index counts pixels, not bytes; the colour is 0xRRGGBB and each cast keeps its low eight
// bits.
void SetRgb(RgbImage& image, size_t index, uint32_t colour) {
  image.Pixels[index * 3] = static_cast<uint8_t>(colour >> 16);
  image.Pixels[index * 3 + 1] = static_cast<uint8_t>(colour >> 8);
  image.Pixels[index * 3 + 2] = static_cast<uint8_t>(colour);
}

}  // namespace

bool LoadGoldenFrame(const GoldenScreen& screen, OwnedFrame& frame, std::string& error) {
  RgbImage image;
  if (!ReadPng(std::string(TALVIR_GOLDEN_DIR) + "/" + screen.Name + ".png", image, error))
    return false;
  // The frame is replaced before its colours are checked, so after a failure it holds the new size
  // and only the pixels converted so far.
  frame = OwnedFrame{image.Width, image.Height, screen.TwoColour, {}};
  frame.Pixels.resize(static_cast<size_t>(image.Width) * image.Height);
  for (int y = 0; y < image.Height; ++y) {
    for (int x = 0; x < image.Width; ++x) {
      const int index = PaletteIndex(image.At(x, y), screen.TwoColour);
      if (index < 0) {
        error = "a colour outside the palette at " + std::to_string(x) + "," + std::to_string(y);
        return false;
      }
      frame.Pixels[static_cast<size_t>(y) * image.Width + x] = static_cast<uint8_t>(index);
    }
  }
  return true;
}

// Nothing is clamped here: the rows must lie within the scaled picture, with bottom not above top.
RgbImage ScaledPicture(const FrameView& frame, int scale, int top, int bottom) {
  RgbImage picture{frame.Width * scale, bottom - top, {}};
  picture.Pixels.resize(static_cast<size_t>(picture.Width) * picture.Height * 3);
  for (int y = top; y < bottom; ++y) {
    for (int x = 0; x < picture.Width; ++x) {
      // At scale 3, picture rows 3 to 5 all read frame row 1; top may fall inside such a group.
      const uint8_t value = frame.Pixels[static_cast<size_t>(y / scale) * frame.Width + x / scale];
      SetRgb(picture, static_cast<size_t>(y - top) * picture.Width + x, PixelColour(frame, value));
    }
  }
  return picture;
}

RgbImage AsPercentages(const RgbImage& image) {
  RgbImage shown = image;
  for (uint8_t& channel : shown.Pixels) {
    // Rounding to a whole percentage loses a little: 170 is 66.67%, rounded to 67, and comes back
    // as 171, while 85 becomes 33% and comes back as 84.
    const long percent = std::lround(channel * 100.0 / 255.0);
    channel = static_cast<uint8_t>((percent * 255 + 50) / 100);
  }
  return shown;
}

OwnedFrame WithSweepStep(const OwnedFrame& frame, int column, int pointRow, uint8_t pointColour,
                         int stripTop, uint8_t stripColour) {
  OwnedFrame next = frame;
  next.Pixels[static_cast<size_t>(pointRow) * frame.Width + column] = pointColour;
  // The strip is cut off at the frame's bottom, and being drawn second it covers the point where
  // they overlap.
  for (int y = stripTop; y < stripTop + 9 && y < frame.Height; ++y)
    next.Pixels[static_cast<size_t>(y) * frame.Width + column] = stripColour;
  return next;
}

void PasteAt(RgbImage& canvas, const RgbImage& part, int left, int top,
             const std::vector<uint8_t>& painted) {
  // Only the right and bottom edges are clipped, so left and top must not be negative.
  for (int y = 0; y < part.Height && top + y < canvas.Height; ++y) {
    for (int x = 0; x < part.Width && left + x < canvas.Width; ++x) {
      const size_t from = static_cast<size_t>(y) * part.Width + x;
      if (!painted.empty() && !painted[from]) continue;
      const size_t to = (static_cast<size_t>(top + y) * canvas.Width + left + x) * 3;
      for (int c = 0; c < 3; ++c) canvas.Pixels[to + c] = part.Pixels[from * 3 + c];
    }
  }
}

void Paste(RgbImage& canvas, const RgbImage& part, int top, const std::vector<uint8_t>& painted) {
  PasteAt(canvas, part, 0, top, painted);
}
