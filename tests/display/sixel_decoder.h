// SPDX-License-Identifier: MIT
// A strict sixel decoder for the tests: it reads exactly what a terminal would and
// refuses what a careful encoder never writes (painting outside the raster size, a
// pixel painted twice, colours out of range, unknown characters).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/png.h"

struct SixelPicture {
  bool Transparent = false;      // P2 = 1: unpainted pixels keep what was there
  RgbImage Picture;              // the raster size, black where unpainted
  std::vector<uint8_t> Painted;  // per pixel: painted (1) or not (0)
  int Commands = 0;              // colour definitions and selections
};

// Decodes one image (DCS ... ST), which must be the whole text. False with a reason.
bool DecodeSixel(const std::string& text, SixelPicture& picture, std::string& error);
