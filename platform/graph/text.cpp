// SPDX-License-Identifier: MIT
// Bitmap text in the default font: the text style, the size of a text, and OutTextXY
// in both directions. Text sets only the pixels of its glyphs, always replacing them.
#include <string_view>
#include <vector>

#include "platform/graph/font.h"
#include "platform/graph/state.h"

namespace {

constexpr uint16_t MaxCharSize = 10;

// Sets one pixel of a glyph and lists where it landed on the screen.
void GlyphPoint(int x, int y, std::vector<size_t>& set) {
  int sx = 0;
  int sy = 0;
  if (!ToScreen(x, y, sx, sy)) return;
  DrawPoint(x, y, GraphLib.Colour, CopyPut);
  set.push_back(static_cast<size_t>(sy) * GraphLib.Width + sx);
}

// Sets the glyph's pixels in a cell of size x size blocks. Horizontal text stands
// upright; vertical text is turned a quarter turn anticlockwise, so that glyph row r
// becomes cell column r and glyph column c becomes cell row 7 - c (tops to the left).
void DrawGlyph(const Glyph& glyph, int cellX, int cellY, int size, bool vertical,
               std::vector<size_t>& set) {
  for (int r = 0; r < GlyphSize; ++r) {
    for (int c = 0; c < GlyphSize; ++c) {
      if (!(glyph[r] & (0x80 >> c))) continue;
      const int col = vertical ? r : c;
      const int row = vertical ? GlyphSize - 1 - c : r;
      for (int dy = 0; dy < size; ++dy)
        for (int dx = 0; dx < size; ++dx) GlyphPoint(cellX + col * size + dx, cellY + row * size + dy, set);
    }
  }
}

// A run of characters drawn one after the other, as it is recorded.
struct TextRun {
  DrawnText Record;
  std::vector<size_t> Pixels;
};

// Adds the character drawn in the cell at (cellX, cellY), viewport-relative, to the run.
void ExtendRun(TextRun& run, char character, int cellX, int cellY, int cell, bool vertical) {
  const int x = GraphLib.View.X1 + cellX;
  const int y = GraphLib.View.Y1 + cellY;
  DrawnText& record = run.Record;
  if (record.Text.empty()) {
    record = {x, y, cell, cell, cell, vertical, StoredColour(GraphLib.Colour), true, {}};
  } else if (vertical) {
    record.Y = y;                       // upward: each character above the one before
    record.Height += cell;
  } else {
    record.Width += cell;
  }
  record.Text += character;
}

void EndRun(TextRun& run) {
  if (!run.Record.Text.empty()) RecordDrawnText(std::move(run.Record), run.Pixels);
  run = TextRun{};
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
  TextRun run;
  for (int i = 0; i < count; ++i) {
    const int cellX = vertical ? x : x + i * cell;
    const int cellY = vertical ? y + (count - 1 - i) * cell : y;
    if (!BoxInsideViewPort(cellX, cellY, cell, cell)) {
      EndRun(run);
      continue;
    }
    DrawGlyph(GlyphOf(static_cast<unsigned char>(text[i])), cellX, cellY, size, vertical, run.Pixels);
    ExtendRun(run, text[i], cellX, cellY, cell, vertical);
  }
  EndRun(run);
}
