// SPDX-License-Identifier: MIT
// Lines and rectangles in the current colour and write mode, and the current position.
// Every pixel of one line or one rectangle is combined exactly once, so that drawing
// the same figure twice in XORPut leaves the screen as it was.
#include <cstdlib>

#include "platform/graph/state.h"

namespace {

// Bresenham's line from (x1, y1) to (x2, y2), both end points included.
void DrawLine(int x1, int y1, int x2, int y2) {
  const int dx = std::abs(x2 - x1);
  const int dy = -std::abs(y2 - y1);
  const int sx = x1 < x2 ? 1 : -1;
  const int sy = y1 < y2 ? 1 : -1;
  int error = dx + dy;
  for (;;) {
    DrawPoint(x1, y1, GraphLib.Colour, GraphLib.WriteMode);
    if (x1 == x2 && y1 == y2) return;
    const int twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      x1 += sx;
    }
    if (twice <= dx) {
      error += dx;
      y1 += sy;
    }
  }
}

}  // namespace

void MoveTo(int16_t x, int16_t y) {
  GraphLib.CurrentX = x;
  GraphLib.CurrentY = y;
}

// Draws from the current position to (x, y), which becomes the current position.
void LineTo(int16_t x, int16_t y) {
  DrawLine(GraphLib.CurrentX, GraphLib.CurrentY, x, y);
  MoveTo(x, y);
}

void Line(int16_t x1, int16_t y1, int16_t x2, int16_t y2) { DrawLine(x1, y1, x2, y2); }

// The two rows in full, then the two columns without the corners the rows already have.
// A rectangle one pixel high or wide is a single line.
void Rectangle(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  DrawLine(x1, y1, x2, y1);
  if (y1 == y2) return;
  DrawLine(x1, y2, x2, y2);
  const int step = y1 < y2 ? 1 : -1;
  if (y1 + step == y2) return;
  DrawLine(x1, y1 + step, x1, y2 - step);
  if (x1 != x2) DrawLine(x2, y1 + step, x2, y2 - step);
}
