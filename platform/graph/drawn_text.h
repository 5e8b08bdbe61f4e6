// SPDX-License-Identifier: MIT
// The text the graphics library drew, kept beside the frame for presenters that show
// text as characters of their own (the terminal's text cells). The pixels stay the one
// truth of the screen: a record lasts while most of the pixels its glyphs set hold its
// colour (a curve may cross it), so a text drawn over, overwritten or cleared goes, and
// a new mode starts with none.
#pragma once

#include <cstdint>
#include <span>
#include <string>

struct DrawnText {
  int X = 0;              // the top-left corner of its box on the screen, in pixels
  int Y = 0;
  int Width = 0;          // its box: the characters drawn, each a cell of CellSize
  int Height = 0;
  int CellSize = 8;       // pixels a character cell takes on each side
  bool Vertical = false;  // reads upward, its first character at the bottom
  uint8_t Colour = 0;     // the palette index its pixels hold
  bool Alive = true;      // false once it was drawn over or cleared
  std::string Text;       // the characters drawn, in reading order
};

// The records since the mode was entered, in drawing order, dead ones included (they
// keep their place, so that an index names one record).
std::span<const DrawnText> DrawnTexts();

// Changes whenever a record is added or dies, and on a change of mode: a presenter that
// saw this count has seen every record as it stands.
unsigned long DrawnTextsVersion();
