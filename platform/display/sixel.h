// SPDX-License-Identifier: MIT
// The sixel encoder: part of a 16-colour frame as one sixel image, scaled by a whole
// factor, with the colours it uses in its own palette (terminals keep no colour
// registers between images).
#pragma once

#include <string>

#include "platform/graph/presenter.h"

// Appends one sixel image (DCS ... ST) of the picture rows [top, bottom) of the frame
// shown at `scale` (picture row r shows frame row r / scale), full width. The image
// paints exactly those rows; a last band's rows beyond `bottom` are left transparent,
// so an image starting at a text row's top can update a strip in place. Rows outside
// the picture are left out; an empty range or a scale below 1 appends nothing.
void AppendSixel(std::string& out, const FrameView& frame, int scale, int top, int bottom);

// The same for the picture columns [left, right) only: an image right - left wide whose
// first column shows picture column `left`, so that a narrow image placed at a text cell
// can update the part of the picture under it. Columns outside the picture are left out.
void AppendSixelPart(std::string& out, const FrameView& frame, int scale, int top, int bottom,
                     int left, int right);

// The same rectangle of the picture as an image whose top-left pixel is the picture's,
// with every pixel outside the rectangle left transparent: placed at the screen's
// top-left corner (sixel scrolling off) it updates that rectangle alone, wherever it
// lies, without the text cell size. Costs a line feed per band above the rectangle and
// a skip per colour pass.
void AppendSixelInPlace(std::string& out, const FrameView& frame, int scale, int top, int bottom,
                        int left, int right);
