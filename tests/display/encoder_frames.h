// SPDX-License-Identifier: MIT
// Frames for the encoder tests: the golden screens as palette indices, the pictures the
// encoders must show for them, and the colours a sixel terminal makes of percentages.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/graph/presenter.h"
#include "tests/support/png.h"

struct OwnedFrame {
  int Width = 0;
  int Height = 0;
  bool TwoColour = false;
  std::vector<uint8_t> Pixels;

  FrameView View() const;
};

struct GoldenScreen {
  const char* Name;     // tests/golden/NAME.png
  bool TwoColour;
};

extern const GoldenScreen GoldenScreens[6];

// The golden screen as a frame: each pixel the index of its colour in the palette (two-
// colour screens: 0 black, 1 white). False with a reason when the image has other colours.
bool LoadGoldenFrame(const GoldenScreen& screen, OwnedFrame& frame, std::string& error);

// The picture rows [top, bottom) of the frame shown at scale.
RgbImage ScaledPicture(const FrameView& frame, int scale, int top, int bottom);

// Every channel as the terminal shows a colour given as a whole percentage.
RgbImage AsPercentages(const RgbImage& image);

// One sweep step drawn over a copy of the frame: a point in column `column` and its
// strip mark, 9 rows from stripTop, in the given colours.
OwnedFrame WithSweepStep(const OwnedFrame& frame, int column, int pointRow, uint8_t pointColour,
                         int stripTop, uint8_t stripColour);

// Pastes `part` into `canvas` with its top row at `top`, where `painted` (one byte per
// pixel of part, empty: all) is non-zero.
void Paste(RgbImage& canvas, const RgbImage& part, int top, const std::vector<uint8_t>& painted);

// The same with the part's left column at `left`.
void PasteAt(RgbImage& canvas, const RgbImage& part, int left, int top,
             const std::vector<uint8_t>& painted);
