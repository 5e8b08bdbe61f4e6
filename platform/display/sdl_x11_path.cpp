// SPDX-License-Identifier: MIT
// The SDL2 window's picture drawn on the X server: where X11 has RENDER and the window
// has colour channels, the kept frame is sent to the server (x11_picture.h), which
// scales it for the window, and the program draws only the black margins.
#include "platform/display/x11_picture.h"

#include <algorithm>
#include <span>

// Last: SDL_syswm.h (through sdl_window.h) brings in Xlib, whose macros must not meet
// the headers above.
#include "platform/display/sdl_window.h"

// The X server can scale the kept frame for the window (X11 with RENDER and a window of
// colour channels); otherwise the window's surface is drawn.
bool SdlServerCanScale() {
  if (!TheWindow.X11 || !TheWindow.Window || TheWindow.EventFd < 0 || TheWindow.FrameWidth <= 0) return false;
  return X11PictureReady(TheWindow.X11, TheWindow.X11Window, TheWindow.FrameWidth, TheWindow.FrameHeight);
}

// The window's size in pixels when the X server scales the picture for it; false when
// it cannot, and the surface is drawn instead.
bool SdlServerScales(int& width, int& height) {
  if (!SdlServerCanScale() || !SdlWithinBound(TheWindow.Window)) return false;
  SDL_GetWindowSizeInPixels(TheWindow.Window, &width, &height);
  return width > 0 && height > 0;
}

// The whole frame to the server, and the whole window drawn from it.
void SdlRedrawOnServer(int width, int height) {
  SdlUpdateLayout(nullptr, width, height);
  X11PictureUpload(TheWindow.Shown.data(), TheWindow.FrameWidth, 0, 0, TheWindow.FrameWidth,
                   TheWindow.FrameHeight);
  for (const SDL_Rect& margin : SdlMargins(width, height))
    X11PictureFillBlack(margin.x, margin.y, margin.w, margin.h);
  X11PictureShow(Layout.Box, 0, 0, Layout.Box.Width, Layout.Box.Height);
  X11PictureFlush();
  TheWindow.Flushed = true;
}

namespace {

// How far beyond a changed area the box is drawn anew along one axis: nothing where the
// box shows each frame line a whole number of times (the server's nearest sampling then
// falls where ours does), else a line on each side, since the server's sampling may
// place a boundary between two frame lines one screen line off ours.
int Overdraw(int boxLines, int frameLines) { return boxLines % frameLines == 0 ? 0 : 1; }

}  // namespace

// The changed areas to the server, and just the parts of the box that show them drawn
// anew: a sweep step sends its column and its strip mark, and composites no more.
void SdlDrawChangesOnServer(std::span<const FrameArea> areas) {
  const PictureBox& box = Layout.Box;
  const int across = Overdraw(box.Width, TheWindow.FrameWidth);
  const int down = Overdraw(box.Height, TheWindow.FrameHeight);
  for (const FrameArea& area : areas) {
    X11PictureUpload(TheWindow.Shown.data(), TheWindow.FrameWidth, area.Left, area.Top,
                     area.Right - area.Left + 1, area.Bottom - area.Top + 1);
    int top = 0, bottom = 0, left = 0, right = 0;
    if (!SdlBoxLines(Layout.RowSource, area.Top, area.Bottom, top, bottom) ||
        !SdlBoxLines(Layout.ColumnSource, area.Left, area.Right, left, right))
      continue;
    top = std::max(top - down, 0);
    left = std::max(left - across, 0);
    bottom = std::min(bottom + down, box.Height - 1);
    right = std::min(right + across, box.Width - 1);
    X11PictureShow(box, left, top, right - left + 1, bottom - top + 1);
  }
  X11PictureFlush();
  TheWindow.Flushed = true;
}
