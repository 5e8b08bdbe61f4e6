// A small terminal for the line editor's tests: a grid of cells that bytes are replayed
// on as a terminal puts them (the pending wrap at the last column, a wide character that
// does not fit going to the next row and leaving the cell it skips as it was, combining
// marks joining the cell before, cursor moves that stop at the edges, erasing). Anything
// the editor should never send is recorded as a fault.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/console/keys.h"

struct ModelCell {
  std::string Text;        // empty: blank
  bool WideTail = false;   // the right half of a wide character
};

struct ModelTerminal {
  int Width = 80;
  std::vector<std::vector<ModelCell>> Rows{1};
  int Row = 0;
  int Column = 0;
  bool Pending = false;    // the last column was written: the next character wraps first
  std::string Fault;       // the first thing sent that the editor should not send
};

inline ModelTerminal NewTerminal(int width) {
  ModelTerminal terminal;
  terminal.Width = width;
  terminal.Rows.assign(1, std::vector<ModelCell>(width));
  return terminal;
}

inline void NoteFault(ModelTerminal& terminal, const std::string& fault) {
  if (terminal.Fault.empty()) terminal.Fault = fault;
}

inline void NewRow(ModelTerminal& terminal) {
  ++terminal.Row;
  terminal.Column = 0;
  terminal.Pending = false;
  if (terminal.Row >= static_cast<int>(terminal.Rows.size()))
    terminal.Rows.emplace_back(terminal.Width);
}

// Blanks the cell and the other half of a wide character it is part of.
inline void BlankCell(ModelTerminal& terminal, int row, int column) {
  std::vector<ModelCell>& cells = terminal.Rows[row];
  if (cells[column].WideTail && column > 0) cells[column - 1] = {};
  if (column + 1 < terminal.Width && cells[column + 1].WideTail) cells[column + 1] = {};
  cells[column] = {};
}

inline void PutMark(ModelTerminal& terminal, std::string_view mark) {
  int column = terminal.Pending ? terminal.Column : terminal.Column - 1;
  if (column < 0) return NoteFault(terminal, "a combining mark at the start of a row");
  std::vector<ModelCell>& cells = terminal.Rows[terminal.Row];
  if (cells[column].WideTail && column > 0) --column;
  if (cells[column].Text.empty()) return NoteFault(terminal, "a combining mark on a blank");
  cells[column].Text += mark;
}

inline void PutCharacter(ModelTerminal& terminal, std::string_view character) {
  const int cells = TextCells(character);
  if (cells == 0) return PutMark(terminal, character);
  if (terminal.Pending || terminal.Column + cells > terminal.Width) NewRow(terminal);
  BlankCell(terminal, terminal.Row, terminal.Column);
  if (cells == 2) BlankCell(terminal, terminal.Row, terminal.Column + 1);
  terminal.Rows[terminal.Row][terminal.Column].Text = character;
  if (cells == 2) terminal.Rows[terminal.Row][terminal.Column + 1].WideTail = true;
  terminal.Column += cells;
  if (terminal.Column >= terminal.Width) {
    terminal.Column = terminal.Width - 1;
    terminal.Pending = true;
  }
}

inline void EraseFrom(ModelTerminal& terminal, int row, int column) {
  for (int c = column; c < terminal.Width; ++c) BlankCell(terminal, row, c);
}

// ESC [ count final.
inline void ControlSequence(ModelTerminal& terminal, int count, char final) {
  const int n = count == 0 ? 1 : count;
  if (final == 'J' || final == 'K') {
    if (count != 0) return NoteFault(terminal, "an erase other than to the end");
    EraseFrom(terminal, terminal.Row, terminal.Column);
    if (final == 'J')
      for (size_t row = terminal.Row + 1; row < terminal.Rows.size(); ++row) EraseFrom(terminal, row, 0);
    return;
  }
  terminal.Pending = false;
  switch (final) {
    case 'A':
      if (terminal.Row - n < 0) NoteFault(terminal, "the cursor moved above the prompt's row");
      terminal.Row = std::max(terminal.Row - n, 0);
      return;
    case 'B':
      if (terminal.Row + n >= static_cast<int>(terminal.Rows.size()))
        NoteFault(terminal, "the cursor moved below the last row written");
      terminal.Row = std::min(terminal.Row + n, static_cast<int>(terminal.Rows.size()) - 1);
      return;
    case 'C': terminal.Column = std::min(terminal.Column + n, terminal.Width - 1); return;
    case 'D': terminal.Column = std::max(terminal.Column - n, 0); return;
    default: NoteFault(terminal, std::string("an unknown sequence ending in ") + final);
  }
}

// Replays bytes; the first one not understood ends the replay with a fault.
inline void Replay(ModelTerminal& terminal, std::string_view bytes) {
  for (size_t at = 0; at < bytes.size();) {
    const char byte = bytes[at];
    if (byte == '\r') {
      terminal.Column = 0;
      terminal.Pending = false;
      ++at;
    } else if (byte == '\n') {
      NewRow(terminal);
      ++at;
    } else if (byte == '\x1b') {
      if (at + 1 >= bytes.size() || bytes[at + 1] != '[') return NoteFault(terminal, "a lone escape");
      int count = 0;
      at += 2;
      while (at < bytes.size() && bytes[at] >= '0' && bytes[at] <= '9') count = count * 10 + (bytes[at++] - '0');
      if (at >= bytes.size()) return NoteFault(terminal, "a sequence broken off");
      ControlSequence(terminal, count, bytes[at++]);
    } else if (static_cast<unsigned char>(byte) < 0x20 || byte == 0x7F) {
      return NoteFault(terminal, "a control character");
    } else {
      const size_t length = CharLength(bytes, at);
      PutCharacter(terminal, bytes.substr(at, length));
      at += length;
    }
  }
}

// The rows as text, a blank cell as a space, blanks at the ends of rows and blank rows at
// the end dropped.
inline std::vector<std::string> ShownRows(const ModelTerminal& terminal) {
  std::vector<std::string> rows;
  for (const std::vector<ModelCell>& cells : terminal.Rows) {
    std::string row;
    for (const ModelCell& cell : cells) {
      if (!cell.WideTail) row += cell.Text.empty() ? std::string(" ") : cell.Text;
    }
    row.erase(row.find_last_not_of(' ') + 1);
    rows.push_back(row);
  }
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  return rows;
}
