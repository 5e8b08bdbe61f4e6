// SPDX-License-Identifier: MIT
// The model terminal: a grid of cells that grows a row whenever the output moves below
// its lowest row, fed byte by byte.
#include "tests/fuzz/model_terminal.h"

#include <algorithm>
#include <cstddef>

#include "platform/console/keys.h"

namespace {

using Row = std::vector<TermCell>;

// Only the first fault is kept, since whatever follows it may be just its consequence. Feeding
// goes on afterwards, so callers look at Fault themselves.
void SetFault(TermModel& t, std::string what) {
  if (t.Fault.empty()) t.Fault = std::move(what);
}

// Neither index is checked, so callers keep both inside the grid. The reference dies when a row is
// added or removed, which is why PutChar takes its cells only after LineFeed.
TermCell& CellAt(TermModel& t, int row, int column) {
  return t.Rows[static_cast<size_t>(row)][static_cast<size_t>(column)];
}

// The cursor goes one row down; below the lowest row the screen scrolls up one.
void LineFeed(TermModel& t) {
  // On a screen of fixed height the top row is dropped and a blank one added, so the row count
  // stays at Height and the cursor keeps its row number.
  if (t.Height > 0 && t.Cursor.Row == t.Height - 1) {
    t.Rows.erase(t.Rows.begin());
    t.Rows.emplace_back(static_cast<size_t>(t.Width));
    return;
  }
  ++t.Cursor.Row;
  // The cursor is never more than one row past the grid here, so adding a single row is enough to
  // make its cell exist.
  if (t.Cursor.Row == static_cast<int>(t.Rows.size())) t.Rows.emplace_back(static_cast<size_t>(t.Width));
}

// Blanks a cell, and the other half of the wide character it belongs to.
void Blank(TermModel& t, int row, int column) {
  // Clearing half of a wide character must clear both halves, or a continuation cell would stay
  // without its character. With one at columns 4 and 5, blanking 5 also empties 4, and blanking 4
  // also empties 5.
  TermCell& cell = CellAt(t, row, column);
  if (cell.Continuation && column > 0) CellAt(t, row, column - 1) = {};
  if (!cell.Continuation && column + 1 < t.Width && CellAt(t, row, column + 1).Continuation)
    CellAt(t, row, column + 1) = {};
  cell = {};
}

// A combining mark joins the character before the cursor: the one under it when a wrap
// is pending. At the start of a row there is none and the mark is lost.
void PutMark(TermModel& t, std::string_view mark) {
  int column = t.Cursor.PendingWrap ? t.Cursor.Column : t.Cursor.Column - 1;
  if (column < 0) return;
  // On the second half of a wide character the mark belongs to the first half, the cell that holds
  // the text.
  if (CellAt(t, t.Cursor.Row, column).Continuation && column > 0) --column;
  CellAt(t, t.Cursor.Row, column).Text += mark;
}

// A full row wraps only when the next character arrives. At width 10, a wide character at column 8
// fills 8 and 9 and leaves the cursor on 9 with the wrap pending; one that starts at column 9 does
// not fit and goes to column 0 of the next row.
void PutChar(TermModel& t, std::string_view character, int cells) {
  if (t.Cursor.PendingWrap || (cells == 2 && t.Cursor.Column == t.Width - 1)) {
    t.Cursor.Column = 0;                   // the last column keeps what it showed
    t.Cursor.PendingWrap = false;
    LineFeed(t);
  }
  const int row = t.Cursor.Row, column = t.Cursor.Column;
  // Every cell to be covered is blanked before the text is stored, so a wide character that is
  // only half overwritten loses its other half too.
  for (int i = 0; i < cells; ++i) Blank(t, row, column + i);
  CellAt(t, row, column).Text = std::string(character);
  CellAt(t, row, column).Foreground = t.Foreground;
  CellAt(t, row, column).Background = t.Background;
  if (cells == 2) CellAt(t, row, column + 1).Continuation = true;
  // Taken after any wrap, so it tells where the character really landed.
  t.LastPut = {row, column, false};
  t.Cursor.Column += cells;
  if (t.Cursor.Column >= t.Width) {
    t.Cursor.Column = t.Width - 1;
    t.Cursor.PendingWrap = true;
  }
}

// A character wider than the whole row is refused here because even a wrap would not make room,
// and PutChar would write past the row's end.
void Printable(TermModel& t, std::string_view character) {
  const int cells = TextCells(character);
  if (cells == 0) PutMark(t, character);
  else if (cells > t.Width) SetFault(t, "a character wider than the terminal");
  else PutChar(t, character, cells);
}

void EraseRowFrom(TermModel& t, int row, int column) {
  for (int c = column; c < t.Width; ++c) Blank(t, row, c);
}

// Mode 0 clears from the cursor through the lowest row. Mode 2 is accepted only with a fixed
// height and leaves the cursor where it is.
void EraseInDisplay(TermModel& t, int mode) {
  if (mode == 2 && t.Height > 0) {
    for (int row = 0; row < t.Height; ++row) EraseRowFrom(t, row, 0);
    return;
  }
  if (mode != 0) return SetFault(t, "an erase of the display other than to its end");
  EraseRowFrom(t, t.Cursor.Row, t.Cursor.Column);
  for (int row = t.Cursor.Row + 1; row < static_cast<int>(t.Rows.size()); ++row) EraseRowFrom(t, row, 0);
}

void EraseInLine(TermModel& t, int mode) {
  const int row = t.Cursor.Row;
  // Mode 0 includes the cursor's own cell, and so does mode 1 below, which runs from column 0.
  if (mode == 0) EraseRowFrom(t, row, t.Cursor.Column);
  else if (mode == 1) for (int c = 0; c <= t.Cursor.Column; ++c) Blank(t, row, c);
  else if (mode == 2) EraseRowFrom(t, row, 0);
  else SetFault(t, "an unknown erase of the line");
}

// A move off the grid is a fault and leaves the row unchanged, instead of stopping at the edge, so
// a wrong row count in the output gets noticed.
void MoveRows(TermModel& t, int rows) {
  const int row = t.Cursor.Row + rows;
  if (row < 0) return SetFault(t, "the cursor moved above the screen's first row");
  if (row >= static_cast<int>(t.Rows.size()))
    return SetFault(t, "the cursor moved below the lowest row the output reached");
  t.Cursor.Row = row;
}

// The numbers of "n;n;...", empty ones as 0; false when it holds anything else.
bool Numbers(std::string_view parameter, std::vector<int>& numbers) {
  // Starting with one 0 means the result is never empty: "" gives {0} and "5;;7" gives {5, 0, 7}.
  // Callers rely on this when they read the first number unchecked.
  numbers.assign(1, 0);
  for (char c : parameter) {
    if (c == ';') numbers.push_back(0);
    else if (c >= '0' && c <= '9') numbers.back() = std::min(numbers.back() * 10 + (c - '0'), 100000);
    else return false;
  }
  return true;
}

// One colour of SGR from numbers[at...]: 30-37, 90-97 (+10 for the background), or
// 38;2;r;g;b (48 for the background); returns the numbers used, 0 when none of these.
size_t SgrColour(TermModel& t, const std::vector<int>& n, size_t at) {
  const int code = n[at];
  // All five numbers must be present before any is read. For 38;2;255;128;0 the colour becomes
  // TrueColourFlag with 0xFF8000, and 5 is returned so that r, g and b are not taken for codes of
  // their own.
  if ((code == 38 || code == 48) && at + 4 < n.size() && n[at + 1] == 2) {
    const int rgb = TrueColourFlag | (n[at + 2] & 255) << 16 | (n[at + 3] & 255) << 8 | (n[at + 4] & 255);
    (code == 38 ? t.Foreground : t.Background) = rgb;
    return 5;
  }
  if (code >= 30 && code <= 37) return t.Foreground = code - 30, 1;
  // The bright colours follow the eight plain ones: 90 gives 8 and 97 gives 15.
  if (code >= 90 && code <= 97) return t.Foreground = code - 90 + 8, 1;
  if (code >= 40 && code <= 47) return t.Background = code - 40, 1;
  if (code >= 100 && code <= 107) return t.Background = code - 100 + 8, 1;
  if (code == 39) return t.Foreground = -1, 1;
  if (code == 49) return t.Background = -1, 1;
  return 0;
}

void SelectGraphicRendition(TermModel& t, const std::vector<int>& n) {
  // An empty parameter arrives as {0}, so "ESC [ m" resets both colours. Each round moves on by at
  // least one number, so the loop ends.
  for (size_t at = 0; at < n.size();) {
    if (n[at] == 0) {
      t.Foreground = t.Background = -1;
      ++at;
      continue;
    }
    const size_t used = SgrColour(t, n, at);
    at += used == 0 ? 1 : used;     // bold, reverse and the like change no colour
  }
}

void MoveToCell(TermModel& t, const std::vector<int>& n) {
  if (t.Height <= 0) return SetFault(t, "a cursor position on a screen of no fixed size");
  // Positions count from 1 and a 0 or a left-out number means 1, so "ESC [ H" goes to row 0,
  // column 0 of the grid.
  const int row = std::max(n[0], 1), column = n.size() > 1 ? std::max(n[1], 1) : 1;
  if (row > t.Height || column > t.Width) return SetFault(t, "a cursor position off the screen");
  t.Cursor = {row - 1, column - 1, false};
}

// "ESC [ ? n h" and "l": a mode of the terminal's own, which changes no cell.
void PrivateMode(TermModel& t, std::string_view parameter, char final) {
  std::vector<int> n;
  if ((final != 'h' && final != 'l') || !Numbers(parameter.substr(1), n))
    SetFault(t, "a private control sequence the model does not know");
}

// "ESC [ n final", n defaulting to 0 for erases and to 1 for moves.
void ControlSequence(TermModel& t, std::string_view parameter, char final) {
  // Modes, colours and positions return before the pending wrap is cleared below. A colour change
  // after a full row must therefore not stop the next character from wrapping.
  if (!parameter.empty() && parameter[0] == '?') return PrivateMode(t, parameter, final);
  std::vector<int> numbers;
  if (!Numbers(parameter, numbers)) return SetFault(t, "a control sequence with parameters the model does not know");
  if (final == 'm') return SelectGraphicRendition(t, numbers);
  if (final == 'H') return MoveToCell(t, numbers);
  if (numbers.size() > 1) return SetFault(t, "a control sequence with parameters the model does not know");
  const int n = numbers[0];
  // Moves need at least 1, so both "ESC [ A" and "ESC [ 0 A" go up one row, while erases use n,
  // where 0 is a mode.
  const int count = parameter.empty() ? 1 : std::max(n, 1);
  // With the wrap pending the cursor still stands on the last column, so an erase to the end of
  // the line right after a full row blanks that row's last character.
  t.Cursor.PendingWrap = false;
  switch (final) {
    case 'A': return MoveRows(t, -count);
    case 'B': return MoveRows(t, count);
    case 'C': t.Cursor.Column = std::min(t.Width - 1, t.Cursor.Column + count); return;
    case 'D': t.Cursor.Column = std::max(0, t.Cursor.Column - count); return;
    case 'E': t.Cursor.Column = 0; return MoveRows(t, count);
    case 'F': t.Cursor.Column = 0; return MoveRows(t, -count);
    case 'G': t.Cursor.Column = std::min(t.Width, count) - 1; return;
    case 'J': return EraseInDisplay(t, n);
    case 'K': return EraseInLine(t, n);
    default: return SetFault(t, std::string("a control sequence the model does not know: ") + final);
  }
}

// Takes the escape sequence at bytes[at] (an ESC); returns the bytes it used.
size_t Escape(TermModel& t, std::string_view bytes, size_t at) {
  // Nothing is remembered between calls, so a sequence has to arrive whole in one FeedModel call.
  // The rest of the bytes is then used up, which ends the caller's loop.
  if (at + 1 >= bytes.size()) return SetFault(t, "an escape cut short"), bytes.size() - at;
  const char kind = bytes[at + 1];
  // The saved place includes the pending wrap, so restoring it brings that back too.
  if (kind == '7') return t.Saved = t.Cursor, 2;
  if (kind == '8') return t.Cursor = t.Saved, 2;
  if (kind != '[') return SetFault(t, "an escape sequence the model does not know"), 2;
  for (size_t i = at + 2; i < bytes.size(); ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    // The first byte in this range ends the sequence. For "ESC [ 3 C" at 0 the loop stops at i =
    // 3, passes "3" as the parameter and returns 4.
    if (byte >= 0x40 && byte <= 0x7E) {
      ControlSequence(t, bytes.substr(at + 2, i - at - 2), bytes[i]);
      return i - at + 1;
    }
  }
  return SetFault(t, "a control sequence cut short"), bytes.size() - at;
}

// Takes the control character at bytes[at].
void Control(TermModel& t, unsigned char byte) {
  switch (byte) {
    case '\r': t.Cursor.Column = 0; t.Cursor.PendingWrap = false; return;
    // A line feed also returns to column 0, as on a terminal whose output turns it into carriage
    // return and line feed.
    case '\n': t.Cursor.Column = 0; t.Cursor.PendingWrap = false; return LineFeed(t);
    case '\b': t.Cursor.Column = std::max(0, t.Cursor.Column - 1); t.Cursor.PendingWrap = false; return;
    case '\a': return;
    default: return SetFault(t, "a control character reached the terminal");
  }
}

bool LooksBlank(const TermCell& cell) { return cell.Text.empty() || cell.Text == " "; }

// Colours are not compared, and a cell never written equals one holding a space, since both look
// the same.
bool SameCell(const TermCell& a, const TermCell& b) {
  if (a.Continuation != b.Continuation) return false;
  return a.Text == b.Text || (LooksBlank(a) && LooksBlank(b));
}

bool BlankRow(const Row& row) {
  return std::all_of(row.begin(), row.end(), [](const TermCell& c) { return LooksBlank(c) && !c.Continuation; });
}

}  // namespace

// All rows exist from the start, which LineFeed's scrolling and the full erase need on a screen of
// fixed height.
TermModel NewModelScreen(int width, int height) {
  TermModel t;
  t.Width = width;
  t.Height = height;
  t.Rows.assign(static_cast<size_t>(height), Row(static_cast<size_t>(width)));
  return t;
}

TermModel NewModelTerminal(int width) {
  TermModel t;
  t.Width = width;
  t.Rows.emplace_back(static_cast<size_t>(width));
  return t;
}

// Bytes from 0x80 up go to CharLength with the printable ones, so a multibyte character is placed
// as one unit.
void FeedModel(TermModel& t, std::string_view bytes) {
  for (size_t at = 0; at < bytes.size();) {
    const auto byte = static_cast<unsigned char>(bytes[at]);
    if (byte == 0x1B) {
      at += Escape(t, bytes, at);
    } else if (byte < 0x20 || byte == 0x7F) {
      Control(t, byte);
      ++at;
    } else {
      const size_t length = CharLength(bytes, at);
      Printable(t, bytes.substr(at, length));
      at += length;
    }
  }
}

// Gives the place after a pending wrap without carrying it out, so the row may be one the grid
// does not have yet. The room a wide character needs is not considered.
TermPlace NextCharPlace(const TermModel& t) {
  if (t.Cursor.PendingWrap) return {t.Cursor.Row + 1, 0, false};
  return {t.Cursor.Row, t.Cursor.Column, false};
}

// A row that only one screen has must be blank, since the output may have reached it and erased it
// again. Both screens must have the same width, because the columns are counted on a.
bool SameScreen(const TermModel& a, const TermModel& b) {
  const size_t rows = std::max(a.Rows.size(), b.Rows.size());
  for (size_t r = 0; r < rows; ++r) {
    if (r >= a.Rows.size()) { if (!BlankRow(b.Rows[r])) return false; continue; }
    if (r >= b.Rows.size()) { if (!BlankRow(a.Rows[r])) return false; continue; }
    for (size_t c = 0; c < a.Rows[r].size(); ++c)
      if (!SameCell(a.Rows[r][c], b.Rows[r][c])) return false;
  }
  return true;
}

std::string DumpModel(const TermModel& t) {
  std::string out;
  for (const Row& row : t.Rows) {
    out += '|';
    for (const TermCell& cell : row) out += cell.Continuation ? "_" : cell.Text.empty() ? "." : cell.Text;
    out += "|\n";
  }
  out += "cursor row " + std::to_string(t.Cursor.Row) + " column " + std::to_string(t.Cursor.Column) +
         (t.Cursor.PendingWrap ? " (wrap pending)" : "") + "\n";
  return out;
}

// Rows are cut or padded and never rewrapped. Going from width 10 to 5, a wide character at
// columns 4 and 5 would lose its second half, so column 4 is blanked first.
void ResizeModel(TermModel& t, int width) {
  for (Row& row : t.Rows) {
    if (width < t.Width && row[static_cast<size_t>(width)].Continuation) row[static_cast<size_t>(width) - 1] = {};
    row.resize(static_cast<size_t>(width));
  }
  t.Width = width;
  t.Cursor.Column = std::min(t.Cursor.Column, width - 1);
  t.Cursor.PendingWrap = false;
  // The old saved place could lie beyond the new width, so it is replaced by the cursor, which was
  // just brought inside.
  t.Saved = t.Cursor;
}
