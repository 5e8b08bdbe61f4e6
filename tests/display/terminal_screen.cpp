// SPDX-License-Identifier: MIT
// A sixel terminal's screen made of the presenter's bytes, and the kitty commands
// picked out of them, for the tests that decode what the presenter writes.
#include "tests/display/terminal_screen.h"

#include <algorithm>

#include "tests/display/encoder_frames.h"
#include "tests/display/sixel_decoder.h"

// Replays presenter output for the tests, either onto a model sixel screen or as a list of kitty
// commands. ShowSixel walks the bytes once, carrying the cursor cell and the scrolling mode from
// one sequence to the next, and each image is pasted by the state left by the sequences before it.
// Both paths rely on the same search for a string's end, so an unterminated string runs to the end
// of the bytes.
size_t EndOfString(const std::string& bytes, size_t from) {
  const size_t end = bytes.find("\x1b\\", from);
  return end == std::string::npos ? bytes.size() : end + 2;
}

bool CursorMove(std::string_view rest, int& row, int& column, size_t& length) {
  const size_t end = rest.find('H');
  // The limit of 12 rejects an H from later output and keeps each number to at most 8 digits, so
  // stoi cannot overflow an int.
  if (!rest.starts_with("\x1b[") || end == std::string_view::npos || end > 12) return false;
  const std::string numbers(rest.substr(2, end - 2));
  const size_t semicolon = numbers.find(';');
  if (semicolon == std::string::npos || semicolon == 0 || semicolon + 1 == numbers.size() ||
      numbers.find_first_not_of("0123456789;") != std::string::npos)
    return false;
  // stoi stops at the semicolon: ESC [13;41H gives row 13, column 41 and length 8.
  row = std::stoi(numbers);
  column = std::stoi(numbers.substr(semicolon + 1));
  length = end + 1;
  return true;
}

namespace {

// The sixel image at the start of bytes (from at) pasted where the terminal puts it.
size_t PasteSixel(const std::string& bytes, size_t at, const SixelTerminal& terminal,
                  bool atOrigin, int row, int column, Shown& shown) {
  const size_t end = EndOfString(bytes, at);
  SixelPicture picture;
  if (!DecodeSixel(bytes.substr(at, end - at), picture, shown.Error)) return end;
  if (!atOrigin && terminal.CellHeight == 0) {
    shown.Error = "an image at the cursor where the text cells are unknown";
    return end;
  }
  // Cursor cells count from 1: with 6x13 cells, row 13, column 41 puts the corner at pixel (240,
  // 156).
  PasteAt(shown.Screen, picture.Picture, atOrigin ? 0 : (column - 1) * terminal.CellWidth,
          atOrigin ? 0 : (row - 1) * terminal.CellHeight, picture.Painted);
  ++shown.Images;
  return end;
}

}  // namespace

Shown ShowSixel(const std::string& bytes, const SixelTerminal& terminal, RgbImage screen) {
  Shown shown;
  shown.Screen = std::move(screen);
  bool atOrigin = false;
  int row = 1;
  int column = 1;
  // Every branch moves at forward, and the first error ends the replay with the screen as it then
  // stands.
  for (size_t at = 0; at < bytes.size() && shown.Error.empty();) {
    const std::string_view rest = std::string_view(bytes).substr(at);
    size_t length = 0;
    if (rest.starts_with("\x1bP")) {
      at = PasteSixel(bytes, at, terminal, atOrigin, row, column, shown);
    } else if (rest.starts_with("\x1b[?80h") || rest.starts_with("\x1b[?80l")) {
      atOrigin = rest[5] == 'h';
      at += 6;
    } else if (rest.starts_with("\x1b[2J")) {
      // Clearing leaves the cursor and the scrolling mode as they were.
      std::fill(shown.Screen.Pixels.begin(), shown.Screen.Pixels.end(), 0);
      at += 4;
    } else if (rest.starts_with("\x1b[H")) {
      // CursorMove refuses this form, as it has no numbers.
      row = column = 1;
      at += 3;
    } else if (CursorMove(rest, row, column, length)) {
      row = std::min(row, terminal.Rows);        // a terminal keeps the cursor on its screen
      column = std::min(column, terminal.Columns);
      at += length;
    } else {
      // Other bytes are skipped singly, so printed text does not move the modelled cursor.
      ++at;
    }
  }
  return shown;
}

std::string KittyCommands(const std::string& bytes) {
  std::string commands;
  for (size_t at = bytes.find("\x1b_G"); at != std::string::npos; at = bytes.find("\x1b_G", at)) {
    const size_t end = EndOfString(bytes, at);
    commands += bytes.substr(at, end - at);
    at = end;
  }
  return commands;
}

RgbImage Blank(int width, int height) {
  RgbImage image;
  image.Width = width;
  image.Height = height;
  // The cast comes first so that the product is computed in size_t, not int.
  image.Pixels.assign(static_cast<size_t>(width) * height * 3, 0);
  return image;
}
