// SPDX-License-Identifier: MIT
// The default font: a glyph of its own for every printable character, and blank cells
// for the rest.
#include <gtest/gtest.h>

#include <cctype>
#include <map>

#include "platform/graph/font.h"

namespace {

TEST(Font, EveryPrintableCharacterButTheSpaceHasADistinctGlyph) {
  std::map<Glyph, char> seen;
  for (int c = FirstGlyph + 1; c <= LastGlyph; ++c) {
    const Glyph& glyph = GlyphOf(static_cast<unsigned char>(c));
    EXPECT_NE(glyph, Glyph{}) << "'" << static_cast<char>(c) << "' is empty";
    auto [where, fresh] = seen.emplace(glyph, static_cast<char>(c));
    EXPECT_TRUE(fresh) << "'" << static_cast<char>(c) << "' looks like '" << where->second << "'";
  }
  EXPECT_EQ(seen.size(), 94u);
}

TEST(Font, TheSpaceAndEverythingOutsidePrintableAsciiAreBlank) {
  for (int c : {0, 9, 31, 32, 127, 128, 200, 255})
    EXPECT_EQ(GlyphOf(static_cast<unsigned char>(c)), Glyph{}) << c;
}

// Letters and digits leave the last column free, so that neighbours never touch.
TEST(Font, LettersAndDigitsKeepTheRightColumnClear) {
  for (int c = FirstGlyph; c <= LastGlyph; ++c) {
    if (!std::isalnum(c)) continue;
    for (uint8_t row : GlyphOf(static_cast<unsigned char>(c)))
      EXPECT_EQ(row & 1, 0) << "'" << static_cast<char>(c) << "'";
  }
}

}  // namespace
