// SPDX-License-Identifier: MIT
// The screens the plot screen can be shown on, and the choice among them.
#pragma once

enum ScreenChoice : int {
  scAuto,     // the first that works: a window, the terminal's images, its text cells
  scWindow,   // the window (X11 through SDL2, or Wayland)
  scKitty,    // the terminal, through the kitty graphics protocol
  scSixel,    // the terminal, through sixel images
  scText,     // the terminal's own text cells
};

struct Presenter;

// The window, on the display that is there: SDL2's window on X11 (first when both are
// there), our own on Wayland.
extern const Presenter WindowPresenter;

// Makes the presenter of the chosen screen the active one. A screen that is not there
// reports no display when graphics start, so the program gives its no-graphics message.
void ChooseScreen(ScreenChoice choice);
