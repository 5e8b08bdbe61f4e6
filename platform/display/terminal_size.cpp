// SPDX-License-Identifier: MIT
// The terminal's size in pixels and its changes.
#include "platform/display/terminal_size.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>

#include "platform/console/resize.h"

namespace {

// The largest sizes believed, in pixels: a text area of at most 32768 pixels a side
// (no screen comes near), a character cell of at most 512 (a huge font on a dense
// screen is some 100). A larger reported size is taken for no size at all.
constexpr long long LargestAreaSide = 1 << 15;
constexpr int LargestCellSide = 512;

// The value where it is a size from 1 to largest, else 0 (unknown).
int Believed(long long value, long long largest) {
  return value >= 1 && value <= largest ? static_cast<int>(value) : 0;
}

// The text area in pixels from the cells now and the cell size said; 0 where either is
// unknown or the product is too large.
int AreaFromCells(int cells, int cellSide) {
  if (cells <= 0 || Believed(cellSide, LargestCellSide) == 0) return 0;
  return Believed(static_cast<long long>(cells) * cellSide, LargestAreaSide);
}

int Taken = 0;     // the resize count last taken

}  // namespace

int TerminalScale(int frameWidth, int frameHeight, int areaWidth, int areaHeight) {
  if (frameWidth <= 0 || frameHeight <= 0) return 1;
  const int across = areaWidth / frameWidth;
  const int down = areaHeight / frameHeight;
  return std::max(1, std::min(across, down));
}

namespace {

// The text area from what the terminal said at the probe: its cell size times the cells
// now, or else its text area then; nothing unless both sides are believed.
void AreaFromSaid(const TerminalAbilities& said, TerminalGeometry& geometry) {
  const int width = AreaFromCells(geometry.Columns, said.CellWidth);
  const int height = AreaFromCells(geometry.Rows, said.CellHeight);
  const bool cells = width > 0 && height > 0;
  geometry.AreaWidth = cells ? width : Believed(said.AreaWidth, LargestAreaSide);
  geometry.AreaHeight = cells ? height : Believed(said.AreaHeight, LargestAreaSide);
  if (geometry.AreaWidth == 0 || geometry.AreaHeight == 0)
    geometry.AreaWidth = geometry.AreaHeight = 0;
}

}  // namespace

TerminalGeometry CurrentGeometry(const TerminalAbilities& said) {
  TerminalGeometry geometry;
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0) {
    geometry.Columns = size.ws_col;
    geometry.Rows = size.ws_row;
    geometry.AreaWidth = Believed(size.ws_xpixel, LargestAreaSide);
    geometry.AreaHeight = Believed(size.ws_ypixel, LargestAreaSide);
  }
  if (geometry.AreaWidth == 0 || geometry.AreaHeight == 0) AreaFromSaid(said, geometry);
  if (geometry.Columns > 0 && geometry.AreaWidth > 0)
    geometry.CellWidth = Believed(geometry.AreaWidth / geometry.Columns, LargestCellSide);
  if (geometry.Rows > 0 && geometry.AreaHeight > 0)
    geometry.CellHeight = Believed(geometry.AreaHeight / geometry.Rows, LargestCellSide);
  return geometry;
}

bool TakeResize() {
  const int now = TerminalResizes();
  const bool resized = now != Taken;
  Taken = now;
  return resized;
}

int ResizesTaken() { return Taken; }
