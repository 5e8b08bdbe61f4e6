// SPDX-License-Identifier: MIT
// What the parts of the Wayland window presenter share: the record of the connection,
// the window and its buffers, and the routines each part offers the others. Private to
// the wayland_*.cpp files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <span>
#include <vector>

#include <wayland-client.h>

#include "platform/display/picture_geometry.h"
#include "platform/graph/presenter.h"

struct libdecor;
struct libdecor_frame;
struct xkb_context;
struct xkb_keymap;
struct xkb_state;

// A rectangle of buffer pixels: columns Left..Right, rows Top..Bottom, inclusive.
struct BufferArea {
  int Left = 0;
  int Top = 0;
  int Right = -1;
  int Bottom = -1;
};

// One wl_shm buffer of the window's size, its pixels mapped here, and what was drawn
// into the window since it last held the picture (drawn into it before its next use).
struct WaylandBuffer {
  wl_buffer* Buffer = nullptr;
  uint32_t* Pixels = nullptr;
  size_t Bytes = 0;
  int Width = 0;
  int Height = 0;
  bool Busy = false;                  // the compositor holds it (attached, not released)
  bool Whole = true;                  // it is to be drawn whole before its next use
  std::vector<BufferArea> Missed;     // the parts it lacks otherwise
};

// An output and its scale, as the compositor announces them.
struct WaylandOutput {
  wl_output* Output = nullptr;
  uint32_t Name = 0;
  int Scale = 1;
  int Width = 0;                      // its current mode, in pixels
  int Height = 0;
  bool Entered = false;               // the window's surface is on it
};

struct WaylandState {
  wl_display* Display = nullptr;
  wl_registry* Registry = nullptr;
  wl_compositor* Compositor = nullptr;
  wl_shm* Shm = nullptr;
  wl_seat* Seat = nullptr;
  wl_keyboard* Keyboard = nullptr;
  libdecor* Decor = nullptr;
  std::vector<WaylandOutput> Outputs;
  xkb_context* Xkb = nullptr;
  xkb_keymap* Keymap = nullptr;
  xkb_state* Keys = nullptr;

  // The window: a surface in a libdecor frame while it is shown.
  wl_surface* Surface = nullptr;
  libdecor_frame* Frame = nullptr;
  bool Configured = false;            // the first configure came: it may be drawn
  PictureSize Content;                // its content size, in surface units
  int BufferScale = 1;
  int SurfaceScale = 1;               // the buffer scale the surface was last given
  WaylandBuffer Buffers[2];
  bool Behind = false;                // a change waits for a buffer to be released

  // The kept frame, in colours 0xFFRRGGBB, and its shape.
  int FrameWidth = 0;
  int FrameHeight = 0;
  PictureSize Shape;
  bool TwoColour = false;
  std::vector<uint32_t> Shown;

  std::deque<WaitOutcome> Events;     // keys and closes not handed to a wait yet
};

extern WaylandState Wl;

// Black in the buffers (0xFFRRGGBB); every pixel has its unused byte set.
constexpr uint32_t WaylandOpaque = 0xFF000000;   // wayland_window.cpp

// The connection (wayland_window.cpp): the compositor went away.
void WaylandLost();

// The buffers and drawing (wayland_buffers.cpp).
void WaylandRedraw();
void WaylandDrawChanges(std::span<const FrameArea> areas);
void WaylandDropBuffers();
void WaylandCatchUp();

// The keyboard (wayland_keys.cpp).
void WaylandWatchSeat(wl_seat* seat);
void WaylandForgetKeys();

// The pointer over the window (wayland_pointer.cpp).
void WaylandWatchPointer(wl_seat* seat, bool present);
void WaylandForgetPointer();
void WaylandDropPointer();

// The frame (wayland_frame.cpp).
bool WaylandMakeWindow();
void WaylandDropWindow();
void WaylandSurfaceOnOutputs();

// The events and the wait (wayland_wait.cpp).
bool WaylandRoundtrip();
WaitOutcome WaylandWait(int timeoutMs, int inputFd);
bool WaylandFlush();
