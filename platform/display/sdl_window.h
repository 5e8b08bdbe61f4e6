// SPDX-License-Identifier: MIT
// What the parts of the SDL2 window presenter share: the record of the window and
// its display, where the kept frame stands on the window's surface, and the routines
// each part offers the others. Private to the sdl_*.cpp files.
#pragma once

#include "platform/console/pacing.h"
#include "platform/display/picture_geometry.h"
#include "platform/graph/presenter.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

// Last: SDL_syswm.h brings in Xlib, whose macros must not meet the headers above.
#include <SDL.h>
#include <SDL_syswm.h>

struct SdlState {
  bool SdlUp = false;                 // SDL's video is initialised
  SDL_Window* Window = nullptr;
  int FrameWidth = 0;                 // of the kept frame
  int FrameHeight = 0;
  PictureSize Shape;                  // the picture at scale 1
  bool TwoColour = false;
  bool Visible = false;
  int EventFd = -1;                   // the display connection; -1: none known
  Display* X11 = nullptr;             // the X connection, when the driver is X11
  unsigned long X11Window = 0;        // and the window on it
  bool EventFdReadable = false;       // the last block saw input on the connection
  bool Flushed = false;               // no X request made since the last flush
  std::vector<uint32_t> Shown;        // the last presented frame in colours, 0x00RRGGBB
};

// The window, its display and the kept frame (sdl_presenter.cpp).
extern SdlState TheWindow;

// Where the kept frame stands on the window's surface: made anew whenever the surface
// or the frame's shape changes.
struct SurfaceLayout {
  SDL_Surface* Surface = nullptr;
  int SurfaceWidth = 0;
  int SurfaceHeight = 0;
  int FrameWidth = 0;
  int FrameHeight = 0;
  PictureSize Shape;
  PictureBox Box;                     // the picture, in surface pixels
  std::vector<int> RowSource;         // for each row of the box, the frame row it shows
  std::vector<int> ColumnSource;      // for each column of the box, the frame column
  std::vector<uint32_t> Line;         // one row of the box being put together
};

extern SurfaceLayout Layout;   // sdl_surface.cpp

// Start-up and the display connection (sdl_start.cpp).
void SdlSetHints();
void SdlIgnoreOtherEvents();
bool SdlChooseDrivers(bool& x11First);
bool SdlReachedDisplay();
void SdlChooseFramebuffer();
bool StartSdl(bool x11First);
int SdlDisplayFd(SDL_Window* window);

// The layout and the window's surface (sdl_surface.cpp).
bool SdlUpdateLayout(SDL_Surface* surface, int width, int height);
bool SdlBoxLines(const std::vector<int>& sources, int first, int last, int& from, int& to);
std::array<SDL_Rect, 4> SdlMargins(int width, int height);
bool SdlUsableSurface(const SDL_Surface* surface);
bool SdlWithinBound(SDL_Window* window);
void SdlRedraw();
void SdlDrawChanges(std::span<const FrameArea> areas);

// The picture scaled by the X server (sdl_x11_path.cpp).
bool SdlServerCanScale();
bool SdlServerScales(int& width, int& height);
void SdlRedrawOnServer(int width, int height);
void SdlDrawChangesOnServer(std::span<const FrameArea> areas);

// Events and the wait (sdl_events.cpp).
enum SdlBlockEnd : int {
  sbAgain,      // the display had something (or nothing decided): look at the events
  sbInput,      // the terminal has input (the display may have something too)
  sbTimeout,    // the deadline passed
  sbSignal,     // a recorded signal waits: the wait ends for it to be acted on
};

void SdlDropPendingEvents();
void SdlFlushRequests();
bool SdlTakeEvent(WaitOutcome& outcome);
SdlBlockEnd SdlBlock(int inputFd, WaitDeadline end);
bool SdlWindowDestroyedFromOutside();
