// SPDX-License-Identifier: MIT
// The screens the plot screen can be shown on, and the choice among them.
#pragma once

enum ScreenChoice : int {
  scAuto,     // the first that works: a window, the terminal's images, its text cells
  scWindow,   // the SDL2 window (X11 or Wayland)
  scKitty,    // the terminal, through the kitty graphics protocol
  scSixel,    // the terminal, through sixel images
  scText,     // the terminal's own text cells
};

// Makes the presenter of the chosen screen the active one. A screen that is not there
// reports no display when graphics start, so the program gives its no-graphics message.
void ChooseScreen(ScreenChoice choice);
