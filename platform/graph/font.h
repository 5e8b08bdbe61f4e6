// SPDX-License-Identifier: MIT
// The default font: an 8 x 8 bitmap glyph for every printable ASCII character.
#pragma once

#include <array>
#include <cstdint>

constexpr int GlyphSize = 8;
constexpr unsigned char FirstGlyph = 32;    // the space
constexpr unsigned char LastGlyph = 126;    // the tilde

// Eight rows from the top; in each row bit 7 is the leftmost pixel.
using Glyph = std::array<uint8_t, GlyphSize>;

// The glyph of a character. Characters outside 32..126 have the blank glyph: they take
// a cell like any other and set no pixel.
const Glyph& GlyphOf(unsigned char c);
