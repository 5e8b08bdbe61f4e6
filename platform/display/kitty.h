// SPDX-License-Identifier: MIT
// The kitty graphics protocol encoder: a 16-colour frame, scaled by a whole factor, sent
// as one image with exact colours, and later updates of rectangles of it in place.
#pragma once

#include <cstdint>
#include <string>

#include "platform/graph/presenter.h"

// Appends the commands that send the whole frame shown at `scale` as image `id` and show
// it at the cursor (the cursor does not move), asking the terminal for no reply.
void AppendKittyFrame(std::string& out, const FrameView& frame, int scale, uint32_t id);

// Appends the commands that replace the picture rows [top, bottom) of image `id`, shown
// before by AppendKittyFrame at the same scale, with the frame's current pixels: edits
// of the image's root frame, each in one command. Rows outside the picture are left
// out; an empty range appends nothing.
void AppendKittyRows(std::string& out, const FrameView& frame, int scale, uint32_t id, int top,
                     int bottom);

// The same for the picture columns [left, right) of those rows only, widened to whole
// frame columns: the edits replace just that rectangle.
void AppendKittyPart(std::string& out, const FrameView& frame, int scale, uint32_t id, int top,
                     int bottom, int left, int right);

// Appends the command that deletes image `id` and everything it shows.
void AppendKittyDelete(std::string& out, uint32_t id);
