// SPDX-License-Identifier: MIT
// The picture in text cells: its place on the text area, each cell's dots from the
// pixels (a dot is lit when its block of pixels holds anything but the background, so a
// one-pixel line stays at every scale-down), its colour the one most of its lit dots
// have, and the recorded texts laid over it as characters. The glyphs of a text light
// no dots: where its characters find no room beside the ones laid before, the text is
// left out (as a plot leaves out tick labels that would run together).
#include "platform/display/text_cells.h"

#include <algorithm>
#include <array>

namespace {

// Dots a cell holds across and down, by style.
struct DotShape {
  int Across;
  int Down;
};

constexpr DotShape DotsOf(CellStyle style) {
  return style == csHalfBlocks ? DotShape{1, 2} : DotShape{2, 4};
}

// The braille dot of column c and row r: dots 1-3 and 7 on the left, 4-6 and 8 on
// the right.
constexpr std::array<std::array<uint8_t, 4>, 2> BrailleBits = {{{0x01, 0x02, 0x04, 0x40},
                                                                 {0x08, 0x10, 0x20, 0x80}}};

// The palette index a pixel value shows as.
uint8_t ShownColour(const FrameView& frame, uint8_t value) {
  if (frame.TwoColour) return value ? 15 : 0;
  return value & 15;
}

// The pixels [first, end) of dot index `dot` of `dots` across a side of `pixels`:
// at least one.
void DotSpan(int dot, int dots, int pixels, int& first, int& end) {
  first = static_cast<int>(static_cast<long long>(dot) * pixels / dots);
  end = static_cast<int>(static_cast<long long>(dot + 1) * pixels / dots);
  end = std::max(end, first + 1);
  first = std::min(first, pixels - 1);
  end = std::min(end, pixels);
}

// The last dot of `dots` across a side of `pixels` whose block starts at or before
// pixel p: the one that holds p, and the last of those that hold it.
int LastDotOver(int p, int dots, int pixels) {
  const long long last = (static_cast<long long>(p + 1) * dots + pixels - 1) / pixels - 1;
  return static_cast<int>(std::clamp<long long>(last, 0, dots - 1));
}

// The first dot whose block holds pixel p (blocks widen to one pixel where the dots
// outnumber the pixels, so several may).
int FirstDotOver(int p, int dots, int pixels) {
  int dot = LastDotOver(p, dots, pixels);
  for (int first = 0, end = 0; dot > 0; --dot) {
    DotSpan(dot - 1, dots, pixels, first, end);
    if (end <= p) break;
  }
  return dot;
}

// A dot's block of pixels on the frame, and the pixels of it that are glyphs of texts
// shown as characters (none: null).
struct DotBlock {
  const FrameView& Frame;
  const uint8_t* Hidden;
  int X0, X1, Y0, Y1;
};

// The colour a pixel of the block lights, 0 for none.
uint8_t LitColour(const DotBlock& block, int x, int y) {
  const size_t at = static_cast<size_t>(y) * block.Frame.Width + x;
  const uint8_t value = block.Frame.Pixels[at];
  if (value == 0) return 0;
  const uint8_t colour = ShownColour(block.Frame, value);
  return block.Hidden && block.Hidden[at] == colour + 1 ? 0 : colour;
}

// The colour most of a mixed block's lit pixels have.
uint8_t MostColour(const DotBlock& block) {
  std::array<int, 16> count{};
  for (int y = block.Y0; y < block.Y1; ++y)
    for (int x = block.X0; x < block.X1; ++x) ++count[LitColour(block, x, y)];
  const auto most = std::max_element(count.begin() + 1, count.end());
  return static_cast<uint8_t>(most - count.begin());
}

// The colour of a dot: the one most of its block's lit pixels have; 0 when none is lit.
// Most blocks hold one colour or none, which one pass finds; only a mixed block is
// counted.
uint8_t DotColour(const CellPicture& picture, const FrameView& frame, int dotX, int dotY,
                  int dotsAcross, int dotsDown) {
  const size_t pixels = static_cast<size_t>(frame.Width) * frame.Height;
  DotBlock block{frame, picture.Hidden.size() == pixels ? picture.Hidden.data() : nullptr, 0, 0, 0, 0};
  DotSpan(dotX, dotsAcross, frame.Width, block.X0, block.X1);
  DotSpan(dotY, dotsDown, frame.Height, block.Y0, block.Y1);
  uint8_t only = 0;
  for (int y = block.Y0; y < block.Y1; ++y)
    for (int x = block.X0; x < block.X1; ++x) {
      const uint8_t colour = LitColour(block, x, y);
      if (colour == 0 || colour == only) continue;
      if (only != 0) return MostColour(block);
      only = colour;
    }
  return only;
}

// The character that looks most like the 2 x 4 dots (bit r*2+c for row r, column c)
// among plain ASCII: lines where the dots form one, a dot, a block where they are many.
char PlainCharacter(unsigned dots) {
  if (dots == 0) return ' ';
  const int lit = __builtin_popcount(dots);
  if (lit >= 6) return '#';
  unsigned rows = 0, left = 0, right = 0;
  for (int r = 0; r < 4; ++r) {
    const unsigned pair = (dots >> (r * 2)) & 3;
    if (pair) rows |= 1u << r;
    if (pair & 1) left |= 1u << r;
    if (pair & 2) right |= 1u << r;
  }
  const int tall = __builtin_popcount(rows);
  if (tall == 1 && left && right) return rows == 8 ? '_' : '-';
  if (tall >= 3 && (!left || !right)) return '|';
  if (tall >= 2 && (left & 3) && (right & 12) && !(left & 12) && !(right & 3)) return '\\';
  if (tall >= 2 && (right & 3) && (left & 12) && !(right & 12) && !(left & 3)) return '/';
  if (lit <= 2) return (rows & 3) ? (rows & 12 ? ':' : '\'') : '.';
  return '+';
}

// A cell of 2 x 4 dots: braille or plain, in the colour most of its lit dots have.
// The colour kept for dot (x, y) of the picture.
uint8_t KeptDot(const CellPicture& picture, int x, int y) {
  const int across = picture.Layout.Columns * DotsOf(picture.Style).Across;
  return picture.Dots[static_cast<size_t>(y) * across + x];
}

TextCell DotCell(const CellPicture& picture, int column, int row) {
  std::array<int, 16> count{};
  unsigned braille = 0, plain = 0;
  for (int c = 0; c < 2; ++c)
    for (int r = 0; r < 4; ++r) {
      const uint8_t colour = KeptDot(picture, column * 2 + c, row * 4 + r);
      if (colour == 0) continue;
      ++count[colour];
      braille |= BrailleBits[c][r];
      plain |= 1u << (r * 2 + c);
    }
  if (braille == 0) return TextCell{U' ', 15, 0};
  const auto most = std::max_element(count.begin() + 1, count.end());
  const auto colour = static_cast<uint8_t>(most - count.begin());
  if (picture.Style == csPlain) return TextCell{static_cast<char32_t>(PlainCharacter(plain)), colour, 0};
  return TextCell{static_cast<char32_t>(0x2800 + braille), colour, 0};
}

// A cell of two half blocks, each in its own colour.
TextCell HalfBlockCell(const CellPicture& picture, int column, int row) {
  const uint8_t top = KeptDot(picture, column, row * 2);
  const uint8_t bottom = KeptDot(picture, column, row * 2 + 1);
  if (top == 0 && bottom == 0) return TextCell{U' ', 15, 0};
  if (top == bottom) return TextCell{U'\u2588', top, 0};
  if (top == 0) return TextCell{U'\u2584', bottom, 0};
  return TextCell{U'\u2580', top, bottom};
}

// Whether the cells [first, first + length) along a line of the text grid, and the one
// before and after them, hold no text yet.
bool FreeForText(const CellPicture& picture, int column, int row, int length, bool vertical) {
  const CellLayout& layout = picture.Layout;
  for (int i = -1; i <= length; ++i) {
    const int c = vertical ? column : column + i;
    const int r = vertical ? row + i : row;
    if (c < 0 || r < 0 || c >= layout.Columns || r >= layout.Rows) continue;
    if (picture.Texts[static_cast<size_t>(r) * layout.Columns + c].Code != 0) return false;
  }
  return true;
}

// The first cell of a line of length cells centred on `centre`, kept within `cells`
// where it fits (else from the first cell, cut at the last).
int CentredStart(int centre, int length, int cells) {
  const int start = centre - length / 2;
  if (length >= cells) return 0;
  return std::clamp(start, 0, cells - length);
}

// The pixels of the text's box (on the frame) in its colour are its glyphs'.
void HideGlyphs(CellPicture& picture, const FrameView& frame, const DrawnText& text, uint8_t colour) {
  if (picture.Hidden.empty()) picture.Hidden.assign(static_cast<size_t>(frame.Width) * frame.Height, 0);
  const int top = std::max(text.Y, 0), bottom = std::min(text.Y + text.Height, frame.Height);
  const int left = std::max(text.X, 0), right = std::min(text.X + text.Width, frame.Width);
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x)
      picture.Hidden[static_cast<size_t>(y) * frame.Width + x] = static_cast<uint8_t>(colour + 1);
}

void LayText(CellPicture& picture, const FrameView& frame, const DrawnText& text) {
  const CellLayout& layout = picture.Layout;
  const int centreX = text.X + text.Width / 2;
  const int centreY = text.Y + text.Height / 2;
  if (centreX < 0 || centreY < 0 || centreX >= frame.Width || centreY >= frame.Height) return;
  const int column = static_cast<int>(static_cast<long long>(centreX) * layout.Columns / frame.Width);
  const int row = static_cast<int>(static_cast<long long>(centreY) * layout.Rows / frame.Height);
  const int length = static_cast<int>(text.Text.size());
  const int start = CentredStart(text.Vertical ? row : column, length,
                                 text.Vertical ? layout.Rows : layout.Columns);
  const int firstColumn = text.Vertical ? column : start;
  const int firstRow = text.Vertical ? start : row;
  const uint8_t colour = ShownColour(frame, text.Colour);
  HideGlyphs(picture, frame, text, colour);
  if (!FreeForText(picture, firstColumn, firstRow, length, text.Vertical)) return;
  for (int i = 0; i < length; ++i) {
    // A cell cannot turn its character, so a vertical text reads downward, as a column
    // of characters is read: "-1" is "-" above "1".
    const int c = text.Vertical ? column : start + i;
    const int r = text.Vertical ? start + i : row;
    if (c >= layout.Columns || r < 0 || r >= layout.Rows) continue;
    const auto character = static_cast<unsigned char>(text.Text[static_cast<size_t>(i)]);
    const char32_t code = character >= 0x20 && character < 0x7F ? character : U'?';
    picture.Texts[static_cast<size_t>(r) * layout.Columns + c] = TextCell{code, colour, 0};
  }
}

}  // namespace

CellLayout FitPicture(int columns, int rows, int cellWidth, int cellHeight, int aspectWidth,
                      int aspectHeight) {
  if (cellWidth <= 0 || cellHeight <= 0) cellWidth = 1, cellHeight = 2;
  if (aspectWidth <= 0 || aspectHeight <= 0) aspectWidth = 4, aspectHeight = 3;
  CellLayout layout;
  if (columns <= 0 || rows <= 0) return layout;
  const long long across = static_cast<long long>(aspectWidth) * cellHeight;
  const long long down = static_cast<long long>(aspectHeight) * cellWidth;
  layout.Rows = rows;
  layout.Columns = static_cast<int>((rows * across * 2 + down) / (down * 2));
  if (layout.Columns > columns) {
    layout.Columns = columns;
    layout.Rows = static_cast<int>((columns * down * 2 + across) / (across * 2));
  }
  layout.Columns = std::clamp(layout.Columns, 1, columns);
  layout.Rows = std::clamp(layout.Rows, 1, rows);
  layout.Left = (columns - layout.Columns) / 2;
  layout.Top = (rows - layout.Rows) / 2;
  return layout;
}

void StartCellPicture(CellPicture& picture, const CellLayout& layout, CellStyle style) {
  picture.Layout = layout;
  picture.Style = style;
  const size_t cells = static_cast<size_t>(layout.Columns) * layout.Rows;
  picture.Cells.assign(cells, TextCell{});
  picture.Texts.assign(cells, TextCell{0, 0, 0});
  const DotShape shape = DotsOf(style);
  picture.Dots.assign(cells * shape.Across * shape.Down, 0);
  picture.Hidden.clear();
}

FrameArea CellsOfArea(const CellPicture& picture, const FrameView& frame, const FrameArea& area) {
  const CellLayout& layout = picture.Layout;
  if (area.Bottom < area.Top || area.Right < area.Left || frame.Width <= 0 || frame.Height <= 0) return {};
  const DotShape dots = DotsOf(picture.Style);
  const int across = layout.Columns * dots.Across;
  const int down = layout.Rows * dots.Down;
  FrameArea cells;
  cells.Top = FirstDotOver(std::max(area.Top, 0), down, frame.Height) / dots.Down;
  cells.Bottom = LastDotOver(std::min(area.Bottom, frame.Height - 1), down, frame.Height) / dots.Down;
  cells.Left = FirstDotOver(std::max(area.Left, 0), across, frame.Width) / dots.Across;
  cells.Right = LastDotOver(std::min(area.Right, frame.Width - 1), across, frame.Width) / dots.Across;
  return cells;
}

// The dots whose blocks the area touches, from the frame's pixels; then the cells that
// hold them, from their dots.
void DrawCellArea(CellPicture& picture, const FrameView& frame, const FrameArea& area) {
  if (!frame.Pixels || area.Bottom < area.Top || area.Right < area.Left) return;
  const CellLayout& layout = picture.Layout;
  const DotShape shape = DotsOf(picture.Style);
  const int across = layout.Columns * shape.Across;
  const int down = layout.Rows * shape.Down;
  const int top = FirstDotOver(std::max(area.Top, 0), down, frame.Height);
  const int bottom = LastDotOver(std::min(area.Bottom, frame.Height - 1), down, frame.Height);
  const int left = FirstDotOver(std::max(area.Left, 0), across, frame.Width);
  const int right = LastDotOver(std::min(area.Right, frame.Width - 1), across, frame.Width);
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x)
      picture.Dots[static_cast<size_t>(y) * across + x] = DotColour(picture, frame, x, y, across, down);
  for (int row = top / shape.Down; row <= bottom / shape.Down; ++row)
    for (int column = left / shape.Across; column <= right / shape.Across; ++column)
      picture.Cells[static_cast<size_t>(row) * layout.Columns + column] =
          picture.Style == csHalfBlocks ? HalfBlockCell(picture, column, row) : DotCell(picture, column, row);
}

void LayCellTexts(CellPicture& picture, const FrameView& frame, std::span<const DrawnText> texts) {
  std::fill(picture.Texts.begin(), picture.Texts.end(), TextCell{0, 0, 0});
  picture.Hidden.clear();
  if (frame.Width <= 0 || frame.Height <= 0) return;
  for (const DrawnText& text : texts)
    if (text.Alive) LayText(picture, frame, text);
}

TextCell ShownCell(const CellPicture& picture, int column, int row) {
  const size_t at = static_cast<size_t>(row) * picture.Layout.Columns + column;
  return picture.Texts[at].Code != 0 ? picture.Texts[at] : picture.Cells[at];
}
