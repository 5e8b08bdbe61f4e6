// SPDX-License-Identifier: MIT
// The size of the terminal's screen in cells and pixels, and its changes as the
// presenter has taken them from the console's resize count.
#pragma once

#include "platform/display/terminal_probe.h"

struct TerminalGeometry {
  int Columns = 0;
  int Rows = 0;
  int AreaWidth = 0;       // the text area in pixels; 0: unknown
  int AreaHeight = 0;
  int CellWidth = 0;       // one text column in pixels; 0: unknown
  int CellHeight = 0;      // one text row in pixels; 0: unknown
};

// From the kernel's window size; where it has no pixels, from what the terminal said
// at the probe (its cell size times the cells now, or else its text area then). Sizes
// beyond any screen (a side over 32768 pixels, a cell over 512) count as unknown.
TerminalGeometry CurrentGeometry(const TerminalAbilities& said);

// The largest whole scale at which a frame fits the text area (pixels); 1 when the area
// is unknown or smaller than the frame.
int TerminalScale(int frameWidth, int frameHeight, int areaWidth, int areaHeight);

// Whether the terminal was resized since the last take (the console counts resizes once
// the presenter has it watch them); ResizesTaken is the count last taken, for a wait that
// a resize is to end.
bool TakeResize();
int ResizesTaken();
