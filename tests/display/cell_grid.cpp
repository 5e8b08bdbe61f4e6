// SPDX-License-Identifier: MIT
// The grid of a text screen: its characters and their colours as two blocks of rows.
#include "tests/display/cell_grid.h"

#include <array>

#include "platform/graph/presenter.h"

namespace {

// The palette index of each ANSI colour (0..7, +8 bright).
//                                           bk rd gr ye bl mg cy wh
constexpr std::array<int, 16> PaletteOfAnsi = {0, 4, 2, 6, 1, 5, 3, 7,
                                               8, 12, 10, 14, 9, 13, 11, 15};

char ColourMark(const TermCell& cell) {
  const bool blank = cell.Text.empty() || cell.Text == " ";
  if (blank) {
    const int background = PaletteIndexOf(cell.Background);
    return background == -1 ? ' ' : background == 0 ? '.' : '?';
  }
  const int foreground = PaletteIndexOf(cell.Foreground);
  return foreground < 0 ? '?' : "0123456789abcdef"[foreground];
}

}  // namespace

int PaletteIndexOf(int colour) {
  if (colour < 0) return -1;
  if (colour < 16) return PaletteOfAnsi[colour];
  for (int i = 0; i < 16; ++i)
    if ((TrueColourFlag | static_cast<int>(Palette16[i])) == colour) return i;
  return -2;
}

std::string CellGrid(const TermModel& screen) {
  std::string grid;
  for (const auto& row : screen.Rows) {
    for (const TermCell& cell : row) grid += cell.Text.empty() ? " " : cell.Text;
    grid += '\n';
  }
  grid += '\n';
  for (const auto& row : screen.Rows) {
    for (const TermCell& cell : row) grid += ColourMark(cell);
    grid += '\n';
  }
  return grid;
}
