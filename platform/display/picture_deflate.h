// SPDX-License-Identifier: MIT
// A zlib stream of a scaled frame's picture rows, written straight from the frame's runs
// of one colour: the time and size follow the runs, not the pixels, so a picture at
// scale 3 costs about what it costs at scale 1.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/graph/presenter.h"

// A part of the frame shown at a scale: the picture rows [Top, Bottom) of the frame
// columns [Left, Right), each of those `scale` picture columns wide.
struct PicturePart {
  int Top = 0;
  int Bottom = 0;
  int Left = 0;
  int Right = 0;
};

// The zlib stream (one deflate block with the fixed codes) of the part of the frame
// shown at `scale`, each pixel as red, green, blue and, with bytesPerPixel 4, an opaque
// alpha. The part must lie inside the picture.
std::vector<uint8_t> DeflatePicture(const FrameView& frame, int scale, const PicturePart& part,
                                    int bytesPerPixel);
