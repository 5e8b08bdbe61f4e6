// SPDX-License-Identifier: MIT
// What a terminal shows of the bytes the terminal image presenter writes: the sixel
// images placed as a sixel terminal places them, and the kitty commands among the bytes.
#pragma once

#include <string>
#include <string_view>

#include "tests/support/png.h"

// A sixel terminal: its text cell in pixels (0: not known) and its text area, which
// the cursor never leaves.
struct SixelTerminal {
  int CellWidth;
  int CellHeight;
  int Rows;
  int Columns;
};

// The screen after the bytes, the number of sixel images in them, and what was wrong
// with them (empty when nothing).
struct Shown {
  RgbImage Screen;
  int Images = 0;
  std::string Error;
};

// The end of the string control that starts at from: past its "ESC \", or the bytes' end.
size_t EndOfString(const std::string& bytes, size_t from);
// "ESC [ row ; column H": the cursor's cell and the sequence's length, false for
// anything else.
bool CursorMove(std::string_view rest, int& row, int& column, size_t& length);
// The bytes applied to a sixel terminal's screen (its pixels, unclipped by its text
// area): an image at the top-left corner while sixel scrolling is off, else at the
// cursor's text cell; "ESC [ 2 J" clears. An image at the cursor where the cells are
// not known is an error.
Shown ShowSixel(const std::string& bytes, const SixelTerminal& terminal, RgbImage screen);
// The kitty graphics commands among the bytes, in order.
std::string KittyCommands(const std::string& bytes);
// A black picture.
RgbImage Blank(int width, int height);
