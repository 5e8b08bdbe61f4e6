// SPDX-License-Identifier: MIT
// A model of a terminal screen, enough to replay what the line editor writes: printable
// characters with autowrap and the pending-wrap rule (a character written into the last
// column leaves the cursor there until the next one wraps), wide characters that wrap
// when they do not fit in the last column (which keeps what it showed), combining marks
// that join the cell before the cursor, carriage return, line feed (with the terminal's
// own carriage return), cursor moves, erasing, and saving the cursor.
//
// The screen is taken to stand at its bottom line, the worst case: rows below the
// lowest one the output reached do not exist yet, so a cursor move cannot go there.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// A colour as the terminal was told it: -1 its default, 0..15 one of its 16 colours
// (SGR 30-37, 90-97 and their backgrounds), or TrueColourFlag | 0xRRGGBB.
constexpr int TrueColourFlag = 1 << 24;

struct TermCell {
  std::string Text;            // the character and its marks; empty: blank
  bool Continuation = false;   // the right half of a wide character
  int Foreground = -1;         // the colours it was written in
  int Background = -1;
};

struct TermPlace {
  int Row = 0;
  int Column = 0;
  bool PendingWrap = false;
};

struct TermModel {
  int Width = 80;
  int Height = 0;              // a screen of fixed rows (0: rows grow with the output)
  int Foreground = -1;         // the colours characters are written in now
  int Background = -1;
  std::vector<std::vector<TermCell>> Rows;
  TermPlace Cursor;
  TermPlace Saved;
  TermPlace LastPut;          // where the last printable character went
  std::string Fault;           // the first output the model cannot take; empty: none
};

TermModel NewModelTerminal(int width);

// A whole screen of width x height cells, as on the alternate screen: the cursor may go
// anywhere on it ("ESC [ row ; column H"), "ESC [ 2 J" empties it, and a line feed on
// the last row scrolls it. Colours (SGR) are kept with each character written; private
// modes ("ESC [ ? n h", "l") are taken and change nothing.
TermModel NewModelScreen(int width, int height);

// Replays bytes written to the terminal.
void FeedModel(TermModel& terminal, std::string_view bytes);

// The place where the next printable character goes: a pending wrap counts as the start
// of the next row.
TermPlace NextCharPlace(const TermModel& terminal);

// True when the two screens look the same: blanks and spaces are not told apart.
bool SameScreen(const TermModel& a, const TermModel& b);

// The rows as text, for a report: "|" marks the edges, "." a blank, "_" the right half
// of a wide character, and the cursor's row and column follow.
std::string DumpModel(const TermModel& terminal);

// The terminal takes a new width and keeps its rows as they were, cut at the new width
// or filled out with blanks (as on the alternate screen, where nothing is rewrapped); the
// cursor stays in its row, in the last column at most, and no wrap is pending.
void ResizeModel(TermModel& terminal, int width);
