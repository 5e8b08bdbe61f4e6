// SPDX-License-Identifier: MIT
// The default 8 x 8 font, drawn as a sheet: eight glyphs side by side per block, one
// string per pixel row, 'X' a set pixel and '.' a clear one. The sheet is turned into
// row bytes at compile time; a malformed sheet does not compile.
#include "platform/graph/font.h"

#include <array>
#include <string_view>

namespace {

// Both ends are included, hence the + 1: with 95 glyphs the indexes run from 0 to 94. The sheet
// checks and the table size derive from this count, so moving either end of the range means
// changing the sheet to match, or the build stops.
constexpr int GlyphCount = LastGlyph - FirstGlyph + 1;   // 95
constexpr int GlyphsPerBlock = 8;
// The stride leaves one column between neighbours for legibility. A full row of eight glyphs is
// therefore 8 * 9 - 1 = 71 characters long, as no space follows the last one.
constexpr int CellStride = GlyphSize + 1;                // eight pixels and a space

// Glyphs stand in character code order, left to right and then block by block, because a glyph is
// found by its position alone; the character comments are only for the reader. There are twelve
// blocks of eight strings, the last with seven glyphs. The bottom row of a cell is blank except in
// ',' and '_' and in the tails of g, j, p, q and y, which keeps lines of text set directly below
// each other apart.
constexpr std::string_view FontSheet[] = {
    // ' '      '!'      '"'      '#'      '$'      '%'      '&'      '\''
    "........ ...XX... .XX.XX.. .XX.XX.. ...XX... ........ ..XXX... ...XX...",
    "........ ..XXXX.. .XX.XX.. .XX.XX.. .XXXXX.. XX...XX. .XX.XX.. ...XX...",
    "........ ..XXXX.. .X..X... XXXXXXX. XX...... XX..XX.. ..XXX... ..XX....",
    "........ ...XX... ........ .XX.XX.. .XXXX... ...XX... .XXX.XX. ........",
    "........ ...XX... ........ XXXXXXX. ....XX.. ..XX.... XX.XXX.. ........",
    "........ ........ ........ .XX.XX.. XXXXX... .XX..XX. XX..XX.. ........",
    "........ ...XX... ........ .XX.XX.. ...XX... XX...XX. .XXX.XX. ........",
    "........ ........ ........ ........ ........ ........ ........ ........",

    // '('      ')'      '*'      '+'      ','      '-'      '.'      '/'
    "....XX.. ..XX.... ........ ........ ........ ........ ........ ......XX",
    "...XX... ...XX... .XX..XX. ...XX... ........ ........ ........ .....XX.",
    "..XX.... ....XX.. ..XXXX.. ...XX... ........ ........ ........ ....XX..",
    "..XX.... ....XX.. XXXXXXXX .XXXXXX. ........ .XXXXXX. ........ ...XX...",
    "..XX.... ....XX.. ..XXXX.. ...XX... ........ ........ ........ ..XX....",
    "...XX... ...XX... .XX..XX. ...XX... ...XX... ........ ...XX... .XX.....",
    "....XX.. ..XX.... ........ ........ ...XX... ........ ...XX... XX......",
    "........ ........ ........ ........ ..XX.... ........ ........ ........",

    // '0'      '1'      '2'      '3'      '4'      '5'      '6'      '7'
    ".XXXXX.. ...XX... .XXXXX.. .XXXXX.. ....XXX. XXXXXXX. ..XXXX.. XXXXXXX.",
    "XX...XX. ..XXX... XX...XX. XX...XX. ...XXXX. XX...... .XX..... .....XX.",
    "XX..XXX. .XXXX... .....XX. .....XX. ..XX.XX. XXXXXX.. XX...... ....XX..",
    "XX.X.XX. ...XX... ...XXX.. ..XXXX.. .XX..XX. .....XX. XXXXXX.. ...XX...",
    "XXX..XX. ...XX... .XXX.... .....XX. XXXXXXX. .....XX. XX...XX. ..XX....",
    "XX...XX. ...XX... XX...... XX...XX. .....XX. XX...XX. XX...XX. ..XX....",
    ".XXXXX.. .XXXXXX. XXXXXXX. .XXXXX.. .....XX. .XXXXX.. .XXXXX.. ..XX....",
    "........ ........ ........ ........ ........ ........ ........ ........",

    // '8'      '9'      ':'      ';'      '<'      '='      '>'      '?'
    ".XXXXX.. .XXXXX.. ........ ........ ....XX.. ........ .XX..... .XXXXX..",
    "XX...XX. XX...XX. ...XX... ...XX... ...XX... ........ ..XX.... XX...XX.",
    "XX...XX. XX...XX. ...XX... ...XX... ..XX.... .XXXXXX. ...XX... ....XX..",
    ".XXXXX.. .XXXXXX. ........ ........ .XX..... ........ ....XX.. ...XX...",
    "XX...XX. .....XX. ...XX... ...XX... ..XX.... .XXXXXX. ...XX... ...XX...",
    "XX...XX. ....XX.. ...XX... ...XX... ...XX... ........ ..XX.... ........",
    ".XXXXX.. .XXXX... ........ ..XX.... ....XX.. ........ .XX..... ...XX...",
    "........ ........ ........ ........ ........ ........ ........ ........",

    // '@'      'A'      'B'      'C'      'D'      'E'      'F'      'G'
    ".XXXXX.. ..XXX... XXXXXX.. ..XXXX.. XXXXX... XXXXXXX. XXXXXXX. ..XXXX..",
    "XX...XX. .XX.XX.. XX...XX. .XX..XX. XX..XX.. XX...... XX...... .XX..XX.",
    "XX.XXXX. XX...XX. XX...XX. XX...... XX...XX. XX...... XX...... XX......",
    "XX.XXXX. XX...XX. XXXXXX.. XX...... XX...XX. XXXXXX.. XXXXXX.. XX.XXXX.",
    "XX.XXX.. XXXXXXX. XX...XX. XX...... XX...XX. XX...... XX...... XX...XX.",
    "XX...... XX...XX. XX...XX. .XX..XX. XX..XX.. XX...... XX...... .XX..XX.",
    ".XXXXX.. XX...XX. XXXXXX.. ..XXXX.. XXXXX... XXXXXXX. XX...... ..XXXXX.",
    "........ ........ ........ ........ ........ ........ ........ ........",

    // 'H'      'I'      'J'      'K'      'L'      'M'      'N'      'O'
    "XX...XX. .XXXXXX. ...XXXX. XX...XX. XX...... XX...XX. XX...XX. .XXXXX..",
    "XX...XX. ...XX... .....XX. XX..XX.. XX...... XXX.XXX. XXX..XX. XX...XX.",
    "XX...XX. ...XX... .....XX. XX.XX... XX...... XXXXXXX. XXXX.XX. XX...XX.",
    "XXXXXXX. ...XX... .....XX. XXXX.... XX...... XX.X.XX. XX.XXXX. XX...XX.",
    "XX...XX. ...XX... XX...XX. XX.XX... XX...... XX...XX. XX..XXX. XX...XX.",
    "XX...XX. ...XX... XX...XX. XX..XX.. XX...... XX...XX. XX...XX. XX...XX.",
    "XX...XX. .XXXXXX. .XXXXX.. XX...XX. XXXXXXX. XX...XX. XX...XX. .XXXXX..",
    "........ ........ ........ ........ ........ ........ ........ ........",

    // 'P'      'Q'      'R'      'S'      'T'      'U'      'V'      'W'
    "XXXXXX.. .XXXXX.. XXXXXX.. .XXXXX.. .XXXXXX. XX...XX. XX...XX. XX...XX.",
    "XX...XX. XX...XX. XX...XX. XX...XX. ...XX... XX...XX. XX...XX. XX...XX.",
    "XX...XX. XX...XX. XX...XX. XX...... ...XX... XX...XX. XX...XX. XX...XX.",
    "XXXXXX.. XX...XX. XXXXXX.. .XXXXX.. ...XX... XX...XX. XX...XX. XX.X.XX.",
    "XX...... XX.X.XX. XX.XX... .....XX. ...XX... XX...XX. .XX.XX.. XXXXXXX.",
    "XX...... XX..XX.. XX..XX.. XX...XX. ...XX... XX...XX. ..XXX... XXX.XXX.",
    "XX...... .XXX.XX. XX...XX. .XXXXX.. ...XX... .XXXXX.. ...X.... XX...XX.",
    "........ ........ ........ ........ ........ ........ ........ ........",

    // 'X'      'Y'      'Z'      '['      '\\'     ']'      '^'      '_'
    "XX...XX. .XX..XX. XXXXXXX. ..XXXX.. XX...... ..XXXX.. ...X.... ........",
    "XX...XX. .XX..XX. .....XX. ..XX.... .XX..... ....XX.. ..XXX... ........",
    ".XX.XX.. .XX..XX. ....XX.. ..XX.... ..XX.... ....XX.. .XX.XX.. ........",
    "..XXX... ..XXXX.. ...XX... ..XX.... ...XX... ....XX.. XX...XX. ........",
    ".XX.XX.. ...XX... ..XX.... ..XX.... ....XX.. ....XX.. ........ ........",
    "XX...XX. ...XX... .XX..... ..XX.... .....XX. ....XX.. ........ ........",
    "XX...XX. ..XXXX.. XXXXXXX. ..XXXX.. ......XX ..XXXX.. ........ ........",
    "........ ........ ........ ........ ........ ........ ........ XXXXXXXX",

    // '`'      'a'      'b'      'c'      'd'      'e'      'f'      'g'
    "..XX.... ........ XX...... ........ .....XX. ........ ..XXXX.. ........",
    "...XX... ........ XX...... ........ .....XX. ........ .XX..XX. ........",
    "....XX.. .XXXX... XXXXXX.. .XXXXX.. .XXXXXX. .XXXXX.. .XX..... .XXXXXX.",
    "........ ....XX.. XX...XX. XX...XX. XX...XX. XX...XX. XXXXX... XX...XX.",
    "........ .XXXXX.. XX...XX. XX...... XX...XX. XXXXXXX. .XX..... XX...XX.",
    "........ XX..XX.. XX...XX. XX...XX. XX...XX. XX...... .XX..... .XXXXXX.",
    "........ .XXX.XX. XXXXXX.. .XXXXX.. .XXXXXX. .XXXXX.. XXXX.... .....XX.",
    "........ ........ ........ ........ ........ ........ ........ .XXXXX..",

    // 'h'      'i'      'j'      'k'      'l'      'm'      'n'      'o'
    "XX...... ...XX... .....XX. XX...... ..XXX... ........ ........ ........",
    "XX...... ........ ........ XX...... ...XX... ........ ........ ........",
    "XX.XXX.. ..XXX... ....XXX. XX..XX.. ...XX... XX..XX.. XX.XXX.. .XXXXX..",
    "XXX..XX. ...XX... .....XX. XX.XX... ...XX... XXXXXXX. XXX..XX. XX...XX.",
    "XX...XX. ...XX... .....XX. XXXX.... ...XX... XX.X.XX. XX...XX. XX...XX.",
    "XX...XX. ...XX... XX...XX. XX.XX... ...XX... XX.X.XX. XX...XX. XX...XX.",
    "XX...XX. ..XXXX.. XX...XX. XX..XX.. ..XXXX.. XX...XX. XX...XX. .XXXXX..",
    "........ ........ .XXXXX.. ........ ........ ........ ........ ........",

    // 'p'      'q'      'r'      's'      't'      'u'      'v'      'w'
    "........ ........ ........ ........ ..XX.... ........ ........ ........",
    "........ ........ ........ ........ ..XX.... ........ ........ ........",
    "XXXXXX.. .XXXXXX. XX.XXX.. .XXXXXX. XXXXXX.. XX...XX. XX...XX. XX...XX.",
    "XX...XX. XX...XX. XXX..XX. XX...... ..XX.... XX...XX. XX...XX. XX.X.XX.",
    "XX...XX. XX...XX. XX...... .XXXXX.. ..XX.... XX...XX. XX...XX. XX.X.XX.",
    "XXXXXX.. .XXXXXX. XX...... .....XX. ..XX.XX. XX..XXX. .XX.XX.. XXXXXXX.",
    "XX...... .....XX. XX...... XXXXXX.. ...XXX.. .XXX.XX. ..XXX... .XX.XX..",
    "XX...... .....XX. ........ ........ ........ ........ ........ ........",

    // 'x'      'y'      'z'      '{'      '|'      '}'      '~'
    "........ ........ ........ ....XXX. ...XX... .XXX.... .XXX.XX.",
    "........ ........ ........ ...XX... ...XX... ...XX... XX.XXX..",
    "XX...XX. XX...XX. XXXXXXX. ...XX... ...XX... ...XX... ........",
    ".XX.XX.. XX...XX. ....XX.. .XXX.... ...XX... ....XXX. ........",
    "..XXX... XX...XX. ..XXX... ...XX... ...XX... ...XX... ........",
    ".XX.XX.. .XXXXXX. .XX..... ...XX... ...XX... ...XX... ........",
    "XX...XX. .....XX. XXXXXXX. ....XXX. ...XX... .XXX.... ........",
    "........ .XXXXX.. ........ ........ ........ ........ ........",
};

// Counts strings, not blocks: twelve blocks of eight rows give 96. The array takes its length from
// the initialiser, so a row added or lost shows up here and is caught by the check below.
constexpr int SheetRows = sizeof(FontSheet) / sizeof(FontSheet[0]);

// Row r of glyph g as it stands in the sheet.
constexpr std::string_view SheetRow(int g, int r) {
  // The division drops the remainder before the multiplication, which gives the first row of the
  // glyph's block. For 'A', g is 65 - 32 = 33, and 33 / 8 * 8 = 32, so its rows are strings 32 to
  // 39.
  std::string_view line = FontSheet[g / GlyphsPerBlock * GlyphSize + r];
  // The glyph's place in the block picks the column: 'A' has 33 % 8 = 1 and starts at column 9. On
  // a string that ends early substr returns fewer than eight characters, and a start beyond the
  // end throws, which in constant evaluation is a compile error.
  return line.substr(g % GlyphsPerBlock * CellStride, GlyphSize);
}

// Every glyph row is eight pixels of 'X' or '.', and the blocks hold exactly 95 glyphs.
constexpr bool SheetIsWellFormed() {
  // Rounds the number of blocks up so that a partly filled last block counts as whole: (95 + 7) /
  // 8 = 12, times 8 rows is 96. It comes first because the loops below index the sheet relying on
  // this number of rows.
  if (SheetRows != (GlyphCount + GlyphsPerBlock - 1) / GlyphsPerBlock * GlyphSize) return false;
  for (int g = 0; g < GlyphCount; ++g) {
    for (int r = 0; r < GlyphSize; ++r) {
      std::string_view row = SheetRow(g, r);
      // Catches a string cut short inside this glyph, since SheetRow then hands back a clipped
      // piece.
      if (row.size() != GlyphSize) return false;
      // BuildGlyphs treats everything but 'X' as clear, so a mistyped character, or a space from a
      // row that slipped by a column, would otherwise silently become a missing pixel.
      for (char c : row)
        if (c != 'X' && c != '.') return false;
    }
  }
  // First string of the last block: 94 / 8 * 8 = 88. Using the last glyph's index, not the count,
  // keeps this right when the count is a multiple of eight.
  int lastBlock = (GlyphCount - 1) / GlyphsPerBlock * GlyphSize;
  // 95 - 11 * 8 = 7 glyphs. A plain remainder would give 0 for a full last block, where this gives
  // 8.
  int glyphsInLast = GlyphCount - (GlyphCount - 1) / GlyphsPerBlock * GlyphsPerBlock;
  // The loop above visits only the glyphs that are counted, so an extra one drawn at the end would
  // pass unseen. Demanding the exact length, 7 * 9 - 1 = 62, refuses it.
  for (int r = lastBlock; r < SheetRows; ++r)
    if (FontSheet[r].size() != static_cast<size_t>(glyphsInLast * CellStride - 1)) return false;
  return true;
}
static_assert(SheetIsWellFormed(), "every glyph row must be eight pixels of 'X' or '.'");

// Packs each pixel row into one byte, indexed first by glyph and then by row from the top. It
// relies on the assertion above for rows of exactly eight pixels.
constexpr std::array<Glyph, GlyphCount> BuildGlyphs() {
  std::array<Glyph, GlyphCount> glyphs{};
  for (int g = 0; g < GlyphCount; ++g) {
    for (int r = 0; r < GlyphSize; ++r) {
      uint8_t bits = 0;
      // Each pixel pushes the earlier ones up one bit, so the leftmost ends in the highest bit,
      // 0x80, and the rightmost in the lowest. The top row of 'A', "..XXX...", becomes 00111000,
      // or 0x38. Code that draws glyphs must test the bits in that order.
      for (char c : SheetRow(g, r)) bits = static_cast<uint8_t>(bits << 1 | (c == 'X'));
      glyphs[g][r] = bits;
    }
  }
  return glyphs;
}

// Being constexpr, the table is computed by the compiler, and looking up a glyph never touches the
// sheet's text.
constexpr std::array<Glyph, GlyphCount> Glyphs = BuildGlyphs();
// Value-initialised, so it has no pixel set. It is a named constant so that GlyphOf has something
// lasting to refer to for characters outside the font.
constexpr Glyph BlankGlyph{};

}  // namespace

// The reference stays valid for the whole run, since both possible results are constants at
// namespace scope. Taking unsigned char matters: a byte such as 0xE9 arrives as 233 and is found
// to be past the last glyph, where a signed char would be negative.
const Glyph& GlyphOf(unsigned char c) {
  // Must come before the subtraction below: a line feed, code 10, would otherwise give index -22.
  // Control characters and everything above '~' come out blank.
  if (c < FirstGlyph || c > LastGlyph) return BlankGlyph;
  return Glyphs[c - FirstGlyph];
}
