// SPDX-License-Identifier: MIT
// The SDL2 window's events and waits: key presses and the close button end a wait,
// exposures redraw, a window destroyed by another client ends the plot. Waits block in
// the console's one wait (a single ppoll) on the display connection and the terminal,
// or, without a display descriptor, in SDL's own timed wait; never spinning.
#include "platform/console/wait_for.h"
#include "platform/display/x11_guard.h"
#include "platform/display/x11_picture.h"

#include <poll.h>

#include <algorithm>
#include <array>

// Last: SDL_syswm.h (through sdl_window.h) brings in Xlib, whose macros must not meet
// the headers above.
#include "platform/display/sdl_window.h"

namespace {

constexpr int EventSliceMs = 10;        // terminal check interval without a display fd

bool IsBareModifier(SDL_Keycode key) {
  switch (key) {
    case SDLK_LCTRL: case SDLK_RCTRL: case SDLK_LSHIFT: case SDLK_RSHIFT:
    case SDLK_LALT: case SDLK_RALT: case SDLK_LGUI: case SDLK_RGUI:
    case SDLK_MODE: case SDLK_CAPSLOCK: case SDLK_NUMLOCKCLEAR: case SDLK_SCROLLLOCK:
      return true;
    default:
      return false;
  }
}

// What a key press means for a wait; false for a bare modifier.
bool KeyOutcome(const SDL_KeyboardEvent& key, WaitOutcome& outcome) {
  if (IsBareModifier(key.keysym.sym)) return false;
  const bool control = (key.keysym.mod & KMOD_CTRL) != 0;
  outcome = control && key.keysym.sym == SDLK_c ? woBreak : woKey;
  return true;
}

// Acts on one event; true (with the outcome) if it ends the wait.
bool HandleEvent(const SDL_Event& event, WaitOutcome& outcome, bool& redraw) {
  switch (event.type) {
    case SDL_KEYDOWN: return KeyOutcome(event.key, outcome);
    case SDL_QUIT: outcome = woClosed; return true;
    case SDL_WINDOWEVENT: break;
    default: return false;
  }
  switch (event.window.event) {
    case SDL_WINDOWEVENT_CLOSE: outcome = woClosed; return true;
    case SDL_WINDOWEVENT_EXPOSED: case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_SHOWN: case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED: redraw = true; return false;
    default: return false;
  }
}

}  // namespace

// Sends the X requests still buffered, unless none was made since the last flush (a
// present that drew on the server ends with one). Xlib reads the connection on every
// flush as well, so a wait flushes at most once, before it first blocks.
void SdlFlushRequests() {
  if (TheWindow.X11 && !TheWindow.Flushed) XFlush(TheWindow.X11);
  TheWindow.Flushed = true;
}

namespace {

// SDL's event pump reads the display connection several times over even when nothing
// came: on X11 it runs only when the connection had input or Xlib holds events it read
// while waiting for a reply. Events SDL made itself are in its queue either way.
void PumpEvents() {
  if (TheWindow.X11 && TheWindow.EventFd >= 0 && !TheWindow.EventFdReadable && QLength(TheWindow.X11) == 0)
    return;
  TheWindow.EventFdReadable = false;
  TheWindow.Flushed = false;
  SDL_PumpEvents();
}

}  // namespace

// Pumps and handles the queued events one by one, up to the first that ends the wait.
// Pumps again after handling any, since redrawing talks to the display and may have
// read new events into the client library, where poll would not see them.
bool SdlTakeEvent(WaitOutcome& outcome) {
  bool redraw = false;
  bool ends = false;
  for (bool handled = true; handled && !ends;) {
    PumpEvents();
    handled = false;
    SDL_Event event;
    while (!ends && SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
      handled = true;
      ends = HandleEvent(event, outcome, redraw);
    }
    if (redraw) SdlRedraw();
    redraw = false;
  }
  return ends;
}

namespace {

// True when fd has input, a hang-up or an error: the reader finds out which.
bool Readable(int fd) {
  if (fd < 0) return false;
  pollfd watched{fd, POLLIN, 0};
  return poll(&watched, 1, 0) > 0;
}

// Blocks in one ppoll until the display or the input has something, or end passes. A
// recorded signal ends it at once: the caller is to act on the signal. A timed block
// may end up to a thousandth of its time late (the kernel's slack); the pauses are paced
// against deadlines, so that never adds up.
SdlBlockEnd BlockOnFds(int displayFd, int inputFd, WaitDeadline end) {
  std::array<pollfd, 2> watched{pollfd{displayFd, POLLIN, 0}, pollfd{inputFd, POLLIN, 0}};
  switch (WaitFor(watched, {end})) {
    case weSignal: return sbSignal;
    case weTimeout: return sbTimeout;
    case weReady: break;
    default: return sbAgain;
  }
  if (watched[0].revents & POLLNVAL) TheWindow.EventFd = -1;   // lost: fall back to slices
  if (watched[0].revents != 0) TheWindow.EventFdReadable = true;
  return watched[1].revents != 0 ? sbInput : sbAgain;
}

// Without a display descriptor: SDL's own timed wait, in slices when the terminal must
// be watched too, which is looked at before each slice.
SdlBlockEnd BlockInSlices(int inputFd, WaitDeadline end) {
  if (Readable(inputFd)) return sbInput;
  if (end && TimeLeft(*end) == PaceClock::duration::zero()) return sbTimeout;
  const int ms = end ? MillisecondsLeft(*end) : -1;
  int slice = ms;
  if (inputFd >= 0) slice = ms < 0 ? EventSliceMs : std::min(ms, EventSliceMs);
  SDL_WaitEventTimeout(nullptr, slice);
  return sbAgain;
}

}  // namespace

SdlBlockEnd SdlBlock(int inputFd, WaitDeadline end) {
  if (TheWindow.Window && TheWindow.EventFd >= 0) return BlockOnFds(TheWindow.EventFd, inputFd, end);
  if (TheWindow.Window) return BlockInSlices(inputFd, end);
  return BlockOnFds(-1, inputFd, end);
}

// Another client destroyed the window: SDL's handle of it is let go (its requests fail
// harmlessly), the plot ends as if the window had been closed, and the next Show makes
// a new window with the kept picture.
bool SdlWindowDestroyedFromOutside() {
  if (!TheWindow.Window || !TakeWindowDestroyed()) return false;
  GuardWindow(0);
  X11PictureStop();
  TheWindow.Flushed = false;
  SDL_DestroyWindow(TheWindow.Window);
  SettleX11Errors(TheWindow.X11);
  TheWindow.Window = nullptr;
  TheWindow.Visible = false;
  Layout = SurfaceLayout{};
  return true;
}

// Drops whatever the window reported and nobody read (keys first of all), so that a key
// or a close meant for one plot never reaches the next.
void SdlDropPendingEvents() {
  SDL_PumpEvents();
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}
