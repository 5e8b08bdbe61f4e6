// A zlib stream of a scaled frame's picture rows, written straight from the frame's runs
// of one colour: the time and size follow the runs, not the pixels, so a picture at
// scale 3 costs about what it costs at scale 1.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/display.h"

// The zlib stream (one deflate block with the fixed codes) of the picture rows
// [top, bottom) of the frame shown at `scale`, each pixel as red, green, blue and, with
// bytesPerPixel 4, an opaque alpha. The rows must lie inside the picture.
std::vector<uint8_t> DeflatePictureRows(const FrameView& frame, int scale, int top, int bottom,
                                        int bytesPerPixel);
