// SPDX-License-Identifier: MIT
// The plot screen as the terminal's own text cells: where the picture goes on the text
// area (its shape kept, letterboxed), the cells its pixels and its recorded text make,
// and the bytes that bring the terminal's cells from what they show to what they should.
// Pure: no terminal is touched here.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/graph/drawn_text.h"
#include "platform/graph/presenter.h"

enum CellStyle : int {
  csBraille,      // 2 x 4 dots a cell, Unicode braille (a UTF-8 locale)
  csHalfBlocks,   // 1 x 2 blocks a cell, Unicode half blocks (the Linux console)
  csPlain,        // ASCII characters that look like the 2 x 4 dots (any other locale)
};

enum CellColours : int {
  ccAnsi,         // the 16 ANSI colours, nearest to the palette
  ccTrue,         // 24-bit colour: the palette exactly
};

// The picture's place on the text area, in cells from the top-left corner (0-based).
struct CellLayout {
  int Left = 0;
  int Top = 0;
  int Columns = 0;
  int Rows = 0;
  bool operator==(const CellLayout&) const = default;
};

// One text cell: its character and its colours (palette indices 0..15).
struct TextCell {
  char32_t Code = U' ';
  uint8_t Foreground = 15;
  uint8_t Background = 0;
  bool operator==(const TextCell&) const = default;
};

// A cell that no terminal shows: what a cell not yet drawn is taken to hold.
constexpr TextCell UnknownCell{0xFFFFFFFF, 0xFF, 0xFF};

// The picture at the shape aspectWidth:aspectHeight, as large as the text area of
// columns x rows allows, centred. cellWidth and cellHeight are a cell's pixels (0:
// unknown, taken as 1 by 2).
CellLayout FitPicture(int columns, int rows, int cellWidth, int cellHeight, int aspectWidth,
                      int aspectHeight);

// The cells of the picture, row after row, as layout.Columns x layout.Rows.
struct CellPicture {
  CellLayout Layout;
  CellStyle Style = csBraille;
  std::vector<TextCell> Cells;     // from the pixels
  std::vector<uint8_t> Dots;       // each dot's colour (0: not lit), row after row
  std::vector<TextCell> Texts;     // from the recorded text; Code 0: none in that cell
  // Per frame pixel: the colour (+1) of a text laid as characters whose box holds it;
  // such a pixel of that colour is its glyph's and lights no dot. Empty: none.
  std::vector<uint8_t> Hidden;
};

// Sizes the picture for a layout and style, every cell blank.
void StartCellPicture(CellPicture& picture, const CellLayout& layout, CellStyle style);

// The cells that show the frame's pixels in the area (frame pixels; the cells that any
// of its pixels falls in are made again).
void DrawCellArea(CellPicture& picture, const FrameView& frame, const FrameArea& area);

// The recorded texts as characters at their place: horizontal ones centred on their
// box, vertical ones as a column read downward. A text that would touch one laid
// before it is left out. The glyphs of the texts light no dots: the cells are to be
// drawn again (DrawCellArea) after.
void LayCellTexts(CellPicture& picture, const FrameView& frame, std::span<const DrawnText> texts);

// The cell that shows at (column, row) of the picture: a text's character, else the pixels'.
TextCell ShownCell(const CellPicture& picture, int column, int row);

// What the terminal's cells hold as far as the encoder wrote them, and where its cursor
// and colours stand (negative: not known).
struct CellTerminal {
  CellColours Colours = ccAnsi;
  int TerminalColumns = 0;
  std::vector<TextCell> Shown;     // the picture's cells as the terminal shows them
  int CursorRow = -1;              // terminal cells, 0-based
  int CursorColumn = -1;
  int Foreground = -1;
  int Background = -1;
};

// Forgets what the terminal shows: every cell of the picture is written next time.
void ForgetCellTerminal(CellTerminal& terminal, const CellLayout& layout);

// Appends what makes the terminal show the picture's cells in the rectangle of cells
// (columns left..right, rows top..bottom of the picture), writing only the cells that
// differ from what it shows.
void AppendCellChanges(std::string& out, CellTerminal& terminal, const CellPicture& picture,
                       int top, int bottom, int left, int right);

// The cells of the picture that the frame area touches: rows top..bottom and columns
// left..right of the picture, clamped to it; empty when bottom < top.
FrameArea CellsOfArea(const CellPicture& picture, const FrameView& frame, const FrameArea& area);

// The style for a locale and terminal: braille in UTF-8, half blocks in UTF-8 on the
// Linux console, plain characters in any other locale. ctype is the locale's name as
// LC_ALL, LC_CTYPE or LANG gives it (null or empty: "C").
CellStyle CellStyleFor(const char* ctype, const char* term);

// True colour where COLORTERM says the terminal has it.
CellColours CellColoursFor(const char* colorterm);

// A picture and what the terminal shows of it, kept between presents.
struct CellScreen {
  CellPicture Picture;
  CellTerminal Terminal;
  unsigned long TextsVersion = 0;  // of the texts laid in the picture
};

// Every cell of the picture anew, laid out as given, from the frame (none: blank) and
// its texts; the terminal is taken to show nothing known.
void DrawCellScreen(std::string& out, CellScreen& screen, const CellLayout& layout, CellStyle style,
                    CellColours colours, int terminalColumns, const FrameView& frame,
                    std::span<const DrawnText> texts, unsigned long textsVersion);

// The cells the changed rectangles touch, made again and appended where they differ;
// every cell that differs when the texts changed (another version).
void UpdateCellScreen(std::string& out, CellScreen& screen, const FrameView& frame,
                      std::span<const FrameArea> changed, std::span<const DrawnText> texts,
                      unsigned long textsVersion);
