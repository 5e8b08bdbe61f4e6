// The size of the terminal's screen in cells and pixels, and the signal of its changes:
// SIGWINCH wakes a wait through a pipe, so that no change is missed between a check
// and the wait.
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

// Watching for resizes: the handler writes to a pipe that waits poll on. ResizeFd is -1
// while not watching. TakeResize empties the pipe and tells whether a resize came.
bool WatchResizes();
void StopWatchingResizes();
int ResizeFd();
bool TakeResize();
