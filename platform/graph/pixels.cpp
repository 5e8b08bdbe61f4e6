// SPDX-License-Identifier: MIT
// Pixels: colour numbers and the palette indices stored for them in each kind of mode,
// the write modes, the current colour, PutPixel and GetPixel.
#include "platform/graph/state.h"

namespace {

// The colour number as the mode knows it: two-colour modes have 0 and 1 (every colour
// but 0 draws as 1), four-colour modes 0..3, sixteen-colour modes 0..15.
uint16_t ModeColour(uint16_t colour) {
  switch (GraphLib.Mode ? GraphLib.Mode->Colours : 16) {
    case 2: return colour != 0;
    case 4: return colour & 3;
    default: return colour & 15;
  }
}

// The palette index stored for a mode colour, and back.
uint8_t StoredValue(uint16_t modeColour) {
  if (GraphLib.Mode && GraphLib.Mode->Colours == 4) return GraphLib.Mode->FourColours[modeColour];
  return static_cast<uint8_t>(modeColour);
}

uint16_t ColourOfValue(uint8_t value) {
  if (GraphLib.Mode && GraphLib.Mode->Colours == 4) {
    for (uint16_t c = 0; c < 4; ++c)
      if (GraphLib.Mode->FourColours[c] == value) return c;
  }
  return value;
}

}  // namespace

void DrawPoint(int x, int y, uint16_t colour, uint16_t writeMode) {
  int sx = 0;
  int sy = 0;
  if (!ToScreen(x, y, sx, sy)) return;
  uint8_t& pixel = GraphLib.Pixels[static_cast<size_t>(sy) * GraphLib.Width + sx];
  uint16_t c = ModeColour(colour);
  if (writeMode == XORPut) c ^= ColourOfValue(pixel);
  const uint8_t value = StoredValue(c);
  if (value != pixel) TextPixelChanged(sx, sy);
  pixel = value;
  PixelChanged(sx, sy);
}

uint8_t StoredColour(uint16_t colour) { return StoredValue(ModeColour(colour)); }

// Only XORPut combines; every other value draws as CopyPut.
void SetWriteMode(uint16_t mode) { GraphLib.WriteMode = mode == XORPut ? XORPut : CopyPut; }

void SetColor(uint16_t colour) { GraphLib.Colour = colour; }

uint16_t GetColor() { return GraphLib.Colour; }

void PutPixel(int16_t x, int16_t y, uint16_t colour) { DrawPoint(x, y, colour, CopyPut); }

// Reads any pixel of the screen, relative to the viewport's corner but not clipped to it;
// 0 outside the screen.
uint16_t GetPixel(int16_t x, int16_t y) {
  int sx = GraphLib.View.X1 + x;
  int sy = GraphLib.View.Y1 + y;
  if (sx < 0 || sy < 0 || sx >= GraphLib.Width || sy >= GraphLib.Height) return 0;
  return ColourOfValue(GraphLib.Pixels[static_cast<size_t>(sy) * GraphLib.Width + sx]);
}
