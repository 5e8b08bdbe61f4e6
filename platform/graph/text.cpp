// SPDX-License-Identifier: MIT
// Bitmap text in the default font: the text style, the size of a text, and OutTextXY
// in both directions. Text sets only the pixels of its glyphs, always replacing them.
#include <string_view>

#include "platform/graph/font.h"
#include "platform/graph/state.h"

namespace {

constexpr uint16_t MaxCharSize = 10;

// Sets the glyph's pixels in a cell of size x size blocks. Horizontal text stands
// upright; vertical text is turned a quarter turn anticlockwise, so that glyph row r
// becomes cell column r and glyph column c becomes cell row 7 - c (tops to the left).
void DrawGlyph(const Glyph& glyph, int cellX, int cellY, int size, bool vertical) {
  for (int r = 0; r < GlyphSize; ++r) {
    for (int c = 0; c < GlyphSize; ++c) {
      if (!(glyph[r] & (0x80 >> c))) continue;
      const int col = vertical ? r : c;
      const int row = vertical ? GlyphSize - 1 - c : r;
      for (int dy = 0; dy < size; ++dy)
        for (int dx = 0; dx < size; ++dx)
          DrawPoint(cellX + col * size + dx, cellY + row * size + dy, GraphLib.Colour, CopyPut);
    }
  }
}

}  // namespace

// Only the default font exists: another font number is refused with grInvalidFontNum
// and the style stays as it was. Sizes below 1 draw at 1, above 10 at 10.
void SetTextStyle(uint16_t font, uint16_t direction, uint16_t charSize) {
  if (font != DefaultFont) {
    GraphLib.Result = grInvalidFontNum;
    return;
  }
  GraphLib.Text.Font = font;
  GraphLib.Text.Direction = direction == VertDir ? VertDir : HorizDir;
  GraphLib.Text.CharSize = charSize < 1 ? 1 : charSize > MaxCharSize ? MaxCharSize : charSize;
}

void GetTextSettings(TextSettingsType& textInfo) { textInfo = GraphLib.Text; }

int16_t TextWidth(std::string_view text) {
  return static_cast<int16_t>(GlyphSize * static_cast<int>(text.size()) * GraphLib.Text.CharSize);
}

int16_t TextHeight(std::string_view) {
  return static_cast<int16_t>(GlyphSize * GraphLib.Text.CharSize);
}

// (x, y) is the top-left corner of the text's box. Horizontal text runs to the right;
// vertical text reads upward, its first character at the bottom of a box TextWidth
// pixels tall. A character is drawn only when its whole cell lies inside the viewport.
void OutTextXY(int16_t x, int16_t y, std::string_view text) {
  const int size = GraphLib.Text.CharSize;
  const int cell = GlyphSize * size;
  const bool vertical = GraphLib.Text.Direction == VertDir;
  const int count = static_cast<int>(text.size());
  for (int i = 0; i < count; ++i) {
    const int cellX = vertical ? x : x + i * cell;
    const int cellY = vertical ? y + (count - 1 - i) * cell : y;
    if (!BoxInsideViewPort(cellX, cellY, cell, cell)) continue;
    DrawGlyph(GlyphOf(static_cast<unsigned char>(text[i])), cellX, cellY, size, vertical);
  }
}
