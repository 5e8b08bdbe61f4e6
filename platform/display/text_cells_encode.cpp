// SPDX-License-Identifier: MIT
// The bytes that bring the terminal's text cells to the picture's: for each cell that
// differs from what the terminal shows, a cursor move where the cursor is not there
// already, a colour change where the colour differs, and the character in UTF-8. A
// sweep step changes a cell or three, so it costs a few dozen bytes.
#include "platform/display/text_cells.h"

#include <array>
#include <cstring>
#include <string_view>

namespace {

// The ANSI colour (0..7, +8 bright) nearest to each palette colour: the palette is the
// one those colours were made for, brown standing for dark yellow.
//                                              bk  bl  gr  cy  rd  mg  br  lg
constexpr std::array<uint8_t, 16> AnsiOf = {    0,  4,  2,  6,  1,  5,  3,  7,
//                                              dg  lb  lg  lc  lr  lm  ye  wh
                                                8, 12, 10, 14,  9, 13, 11, 15};

void AppendNumber(std::string& out, unsigned value) { out += std::to_string(value); }

void AppendColour(std::string& out, CellColours colours, uint8_t colour, bool background) {
  if (colours == ccTrue) {
    const uint32_t rgb = Palette16[colour & 15];
    out += background ? "48;2;" : "38;2;";
    AppendNumber(out, rgb >> 16);
    out += ';';
    AppendNumber(out, (rgb >> 8) & 0xFF);
    out += ';';
    AppendNumber(out, rgb & 0xFF);
    return;
  }
  const unsigned ansi = AnsiOf[colour & 15];
  const unsigned base = background ? (ansi < 8 ? 40 : 100) : (ansi < 8 ? 30 : 90);
  AppendNumber(out, base + (ansi & 7));
}

// The colours of a cell, as far as they differ from those set; a blank needs only its
// background.
void SetColours(std::string& out, CellTerminal& terminal, const TextCell& cell) {
  const bool foreground = cell.Code != U' ' && cell.Foreground != terminal.Foreground;
  const bool background = cell.Background != terminal.Background;
  if (!foreground && !background) return;
  out += "\x1b[";
  if (foreground) AppendColour(out, terminal.Colours, cell.Foreground, false);
  if (foreground && background) out += ';';
  if (background) AppendColour(out, terminal.Colours, cell.Background, true);
  out += 'm';
  if (foreground) terminal.Foreground = cell.Foreground;
  if (background) terminal.Background = cell.Background;
}

// To (row, column) of the terminal: nothing when the cursor is there, forward along the
// row when it is on it, else to the cell itself.
void MoveTo(std::string& out, CellTerminal& terminal, int row, int column) {
  if (terminal.CursorRow == row && terminal.CursorColumn == column) return;
  if (terminal.CursorRow == row && terminal.CursorColumn >= 0 && terminal.CursorColumn < column) {
    out += "\x1b[";
    if (column - terminal.CursorColumn > 1) AppendNumber(out, column - terminal.CursorColumn);
    out += 'C';
  } else {
    out += "\x1b[";
    AppendNumber(out, row + 1);
    out += ';';
    AppendNumber(out, column + 1);
    out += 'H';
  }
  terminal.CursorRow = row;
  terminal.CursorColumn = column;
}

void AppendUtf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// Writes one cell; the cursor moves on, except in the last column, where the terminal
// keeps it and a wrap is pending: there it is taken as unknown.
void WriteCell(std::string& out, CellTerminal& terminal, const TextCell& cell, int row, int column) {
  MoveTo(out, terminal, row, column);
  SetColours(out, terminal, cell);
  AppendUtf8(out, cell.Code);
  terminal.CursorColumn = column + 1;
  if (terminal.CursorColumn >= terminal.TerminalColumns) terminal.CursorRow = terminal.CursorColumn = -1;
}

}  // namespace

void ForgetCellTerminal(CellTerminal& terminal, const CellLayout& layout) {
  terminal.Shown.assign(static_cast<size_t>(layout.Columns) * layout.Rows, UnknownCell);
  terminal.CursorRow = terminal.CursorColumn = -1;
  terminal.Foreground = terminal.Background = -1;
}

void AppendCellChanges(std::string& out, CellTerminal& terminal, const CellPicture& picture,
                       int top, int bottom, int left, int right) {
  const CellLayout& layout = picture.Layout;
  if (terminal.Shown.size() != picture.Cells.size()) ForgetCellTerminal(terminal, layout);
  for (int row = std::max(top, 0); row <= bottom && row < layout.Rows; ++row)
    for (int column = std::max(left, 0); column <= right && column < layout.Columns; ++column) {
      const TextCell cell = ShownCell(picture, column, row);
      TextCell& shown = terminal.Shown[static_cast<size_t>(row) * layout.Columns + column];
      if (shown == cell) continue;
      WriteCell(out, terminal, cell, layout.Top + row, layout.Left + column);
      shown = cell;
    }
}

CellStyle CellStyleFor(const char* ctype, const char* term) {
  std::string name = ctype != nullptr ? ctype : "";
  for (char& c : name) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  const bool utf8 = name.find("utf-8") != std::string::npos || name.find("utf8") != std::string::npos;
  if (!utf8) return csPlain;
  return term != nullptr && std::string_view(term) == "linux" ? csHalfBlocks : csBraille;
}

CellColours CellColoursFor(const char* colorterm) {
  if (colorterm == nullptr) return ccAnsi;
  const std::string_view value = colorterm;
  return value == "truecolor" || value == "24bit" ? ccTrue : ccAnsi;
}
