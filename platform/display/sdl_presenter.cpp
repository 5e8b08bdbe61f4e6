// SPDX-License-Identifier: MIT
// The SDL2 window presenter: one window titled "TALVIR" that shows the graphics
// library's framebuffer sharp and in its shape, and delivers the keys and the close
// button pressed in it. This file holds the presenter's table, the window's life and the
// kept frame in the window's colours (kept for redraws); the start lives in
// sdl_start.cpp, drawing in sdl_surface.cpp and sdl_x11_path.cpp, events and waits in
// sdl_events.cpp.
#include "platform/display/sdl_presenter.h"

#include "platform/console/pacing.h"
#include "platform/display/x11_guard.h"
#include "platform/display/x11_picture.h"
#include "platform/runtime.h"

#include <algorithm>
#include <array>
#include <string_view>

// Last: SDL_syswm.h (through sdl_window.h) brings in Xlib, whose macros must not meet
// the headers above.
#include "platform/display/sdl_window.h"

SdlState TheWindow;

namespace {

// Every pixel value as 0x00RRGGBB (SDL_PIXELFORMAT_RGB888), for both kinds of frame.
constexpr ColourTable SixteenColours = MakeColourTable(false);
constexpr ColourTable TwoColours = MakeColourTable(true);

constexpr std::string_view WindowTitle = "TALVIR";

// ---- Setting up ---------------------------------------------------------------------

// The display went away: nothing may reach it again, so the window is forgotten as if
// it had never been, and the program ends as after any fault, farewell included.
void DisplayLost() {
  GuardWindow(0);
  X11PictureForget();
  TheWindow = SdlState{};
  Layout = SurfaceLayout{};
  FatalError("Errore: la connessione con il display e` stata interrotta.", 1);
}

bool OpenFirstWindow();
void Close();

bool Open() {
  if (TheWindow.SdlUp) return true;
  SdlSetHints();
  bool x11First = false;
  if (!SdlChooseDrivers(x11First)) return false;
  if (!StartSdl(x11First)) {
    SDL_Quit();
    return false;
  }
  if (!SdlReachedDisplay() || SDL_GetNumVideoDisplays() < 1) {
    SDL_Quit();
    return false;
  }
  SdlChooseFramebuffer();
  SdlIgnoreOtherEvents();
  GuardX11Connection(DisplayLost);
  TheWindow.SdlUp = true;
  if (OpenFirstWindow()) return true;
  Close();
  return false;
}

// ---- Geometry of the window ---------------------------------------------------------

PictureSize DesktopSize() {
  SDL_Rect bounds{0, 0, 0, 0};
  if (SDL_GetDisplayUsableBounds(0, &bounds) == 0 && bounds.w > 0 && bounds.h > 0)
    return {bounds.w, bounds.h};
  SDL_DisplayMode mode;
  if (SDL_GetDesktopDisplayMode(0, &mode) == 0) return {mode.w, mode.h};
  return {0, 0};
}

PictureSize WindowSizeFor(PictureSize shape) {
  const int scale = WindowScale(shape, DesktopSize());
  return {shape.Width * scale, shape.Height * scale};
}

// ---- The kept frame -----------------------------------------------------------------

// Converts a rectangle of the frame into the window's colours.
void ConvertArea(const FrameView& frame, const FrameArea& area) {
  const ColourTable& colours = frame.TwoColour ? TwoColours : SixteenColours;
  for (int row = area.Top; row <= area.Bottom; ++row) {
    const size_t start = static_cast<size_t>(row) * frame.Width;
    const uint8_t* source = frame.Pixels + start;
    uint32_t* shown = TheWindow.Shown.data() + start;
    for (int x = area.Left; x <= area.Right; ++x) shown[x] = colours[source[x]];
  }
}

// The window's picture all black (value 0, black in both kinds of frame).
void KeepBlackFrame(int width, int height) {
  TheWindow.Shown.assign(static_cast<size_t>(width) * height, 0);
}

// A frame of another size or kind than the last: its picture made anew, black, in its
// own shape.
bool TakeShape(const FrameView& frame) {
  const bool sameSize = frame.Width == TheWindow.FrameWidth && frame.Height == TheWindow.FrameHeight;
  if (sameSize && frame.TwoColour == TheWindow.TwoColour && !TheWindow.Shown.empty()) return false;
  TheWindow.FrameWidth = frame.Width;
  TheWindow.FrameHeight = frame.Height;
  KeepBlackFrame(frame.Width, frame.Height);
  TheWindow.TwoColour = frame.TwoColour;
  TheWindow.Shape = PictureShape(frame.Width, frame.Height, frame.AspectWidth, frame.AspectHeight);
  return true;
}

// ---- The window ---------------------------------------------------------------------

bool CreateWindow(PictureSize shape) {
  const PictureSize size = WindowSizeFor(shape);
  constexpr Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  TheWindow.Window = SDL_CreateWindow(WindowTitle.data(), SDL_WINDOWPOS_CENTERED,
                                  SDL_WINDOWPOS_CENTERED, size.Width, size.Height, flags);
  if (!TheWindow.Window) return false;
  SDL_SetWindowMinimumSize(TheWindow.Window, std::max(1, shape.Width / 4),
                           std::max(1, shape.Height / 4));
  TheWindow.EventFd = SdlDisplayFd(TheWindow.Window);
  return true;
}

// The window for the first mode, the highest of the VGA adapter that detection reports,
// made hidden at once: a display whose window has no surface to draw into (no renderer,
// no pixel format SDL can convert to) is no display for the program. Where the server
// scales the picture the surface is never made (it would be as large as the window).
bool OpenFirstWindow() {
  constexpr int Width = 640, Height = 480;
  const PictureSize shape = PictureShape(Width, Height, 4, 3);
  if (!CreateWindow(shape)) return false;
  TheWindow.FrameWidth = Width;
  TheWindow.FrameHeight = Height;
  TheWindow.Shape = shape;
  KeepBlackFrame(Width, Height);
  return SdlServerCanScale() || SdlUsableSurface(SDL_GetWindowSurface(TheWindow.Window));
}

// A window that another client destroyed is made anew, hidden, for the same mode.
bool EnsureWindow() {
  if (!TheWindow.Window && TheWindow.SdlUp && TheWindow.FrameWidth > 0) CreateWindow(TheWindow.Shape);
  return TheWindow.Window != nullptr;
}

// Converts what changed into the window's colours and draws it; a new frame whole.
void Present(const FrameView& frame, const FrameChanges& changes) {
  TheWindow.Flushed = false;
  if (!EnsureWindow() || !frame.Pixels || frame.Width <= 0 || frame.Height <= 0) return;
  if (TakeShape(frame) || changes.Whole) {
    ConvertArea(frame, {0, frame.Height - 1, 0, frame.Width - 1});
    SdlRedraw();
    return;
  }
  for (const FrameArea& area : changes.Changed) ConvertArea(frame, area);
  if (!changes.Changed.empty()) SdlDrawChanges(changes.Changed);
}

// The window for a mode: created hidden on the first call; on a new mode resized to it.
// A window keeps the size its user gave it while the mode stays. The frame is kept
// black until the first present.
void SetMode(int width, int height, int aspectWidth, int aspectHeight) {
  TheWindow.Flushed = false;
  if (!TheWindow.SdlUp || width <= 0 || height <= 0) return;
  const PictureSize shape = PictureShape(width, height, aspectWidth, aspectHeight);
  if (!TheWindow.Window) {
    if (!CreateWindow(shape)) return;
  } else if (width != TheWindow.FrameWidth || height != TheWindow.FrameHeight || !(shape == TheWindow.Shape)) {
    const PictureSize size = WindowSizeFor(shape);
    SDL_SetWindowSize(TheWindow.Window, size.Width, size.Height);
  }
  TheWindow.FrameWidth = width;
  TheWindow.FrameHeight = height;
  TheWindow.Shape = shape;
  TheWindow.TwoColour = false;
  KeepBlackFrame(width, height);
}

void Show() {
  TheWindow.Flushed = false;
  if (!EnsureWindow()) return;
  if (SDL_GetWindowFlags(TheWindow.Window) & SDL_WINDOW_MINIMIZED) SDL_RestoreWindow(TheWindow.Window);
  SDL_ShowWindow(TheWindow.Window);
  SDL_RaiseWindow(TheWindow.Window);
  TheWindow.Visible = true;
  SdlRedraw();
}

void Hide() {
  TheWindow.Flushed = false;
  if (!TheWindow.Window) return;
  SDL_HideWindow(TheWindow.Window);
  TheWindow.Visible = false;
  SdlDropPendingEvents();
}

void Close() {
  GuardWindow(0);
  X11PictureStop();
  if (TheWindow.Window) SDL_DestroyWindow(TheWindow.Window);
  SettleX11Errors(TheWindow.X11);
  if (TheWindow.SdlUp) SDL_Quit();
  TheWindow = SdlState{};
  Layout = SurfaceLayout{};
}

// ---- Waiting ------------------------------------------------------------------------

// The window's events first, then the terminal's input, then the deadline: one ppoll a
// block tells which of them has something, so a sweep step's pause costs one system
// call besides the signal mask's two.

WaitOutcome Wait(int timeoutMs, int inputFd) {
  if (SdlWindowDestroyedFromOutside()) return woClosed;
  SdlFlushRequests();
  const WaitDeadline end = DeadlineIn(timeoutMs);
  for (bool input = false;;) {
    WaitOutcome outcome = woTimeout;
    if (TheWindow.Window && SdlTakeEvent(outcome)) return outcome;
    if (SdlWindowDestroyedFromOutside()) return woClosed;
    if (input) return woInput;
    const SdlBlockEnd block = SdlBlock(inputFd, end);
    if (block == sbTimeout || block == sbSignal) return woTimeout;
    input = block == sbInput;
  }
}

}  // namespace

const Presenter SdlPresenter = {Open, SetMode, Show, Hide, Close, Present, Wait};

WaitPath SdlWaitPath() {
  if (!TheWindow.Window) return wpNone;
  return TheWindow.EventFd >= 0 ? wpDisplayFd : wpEventSlices;
}
