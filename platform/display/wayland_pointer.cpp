// SPDX-License-Identifier: MIT
// The Wayland window's pointer: over the picture it shows the theme's arrow (a client
// sets its own cursor, or the compositor leaves whatever was last shown, a resize arrow
// off the frame's edge, say). Clicks mean nothing to the program and are not read. The
// theme is loaded the first time the pointer enters the window, at the window's scale.
#include <wayland-cursor.h>

#include <cstdlib>
#include <string>

#include "platform/display/wayland_window.h"

namespace {

constexpr int DefaultCursorSize = 24;

struct PointerState {
  wl_pointer* Pointer = nullptr;
  wl_cursor_theme* Theme = nullptr;
  int ThemeScale = 0;
  wl_surface* Cursor = nullptr;
};

PointerState Pointer;

// The size the user chose for cursors (XCURSOR_SIZE), else the usual one.
int CursorSize() {
  const char* size = std::getenv("XCURSOR_SIZE");
  const int chosen = size ? std::atoi(size) : 0;
  return chosen > 0 && chosen <= 256 ? chosen : DefaultCursorSize;
}

// The arrow of the user's theme at the window's scale; nullptr when there is none.
wl_cursor_image* Arrow() {
  if (Pointer.Theme && Pointer.ThemeScale != Wl.BufferScale) {
    wl_cursor_theme_destroy(Pointer.Theme);
    Pointer.Theme = nullptr;
  }
  if (!Pointer.Theme) {
    Pointer.Theme = wl_cursor_theme_load(std::getenv("XCURSOR_THEME"), CursorSize() * Wl.BufferScale, Wl.Shm);
    Pointer.ThemeScale = Wl.BufferScale;
  }
  wl_cursor* cursor = Pointer.Theme ? wl_cursor_theme_get_cursor(Pointer.Theme, "left_ptr") : nullptr;
  if (!cursor && Pointer.Theme) cursor = wl_cursor_theme_get_cursor(Pointer.Theme, "default");
  return cursor && cursor->image_count > 0 ? cursor->images[0] : nullptr;
}

void Enter(void*, wl_pointer* pointer, uint32_t serial, wl_surface* surface, wl_fixed_t, wl_fixed_t) {
  if (!surface || surface != Wl.Surface) return;
  wl_cursor_image* arrow = Arrow();
  if (!arrow) return;
  if (!Pointer.Cursor) Pointer.Cursor = wl_compositor_create_surface(Wl.Compositor);
  if (!Pointer.Cursor) return;
  const int scale = Wl.BufferScale;
  wl_surface_set_buffer_scale(Pointer.Cursor, scale);
  wl_surface_attach(Pointer.Cursor, wl_cursor_image_get_buffer(arrow), 0, 0);
  wl_surface_damage_buffer(Pointer.Cursor, 0, 0, static_cast<int32_t>(arrow->width),
                           static_cast<int32_t>(arrow->height));
  wl_surface_commit(Pointer.Cursor);
  wl_pointer_set_cursor(pointer, serial, Pointer.Cursor, static_cast<int32_t>(arrow->hotspot_x) / scale,
                        static_cast<int32_t>(arrow->hotspot_y) / scale);
}

void Leave(void*, wl_pointer*, uint32_t, wl_surface*) {}
void Motion(void*, wl_pointer*, uint32_t, wl_fixed_t, wl_fixed_t) {}
void Button(void*, wl_pointer*, uint32_t, uint32_t, uint32_t, uint32_t) {}
void Axis(void*, wl_pointer*, uint32_t, uint32_t, wl_fixed_t) {}
void Frame(void*, wl_pointer*) {}
void AxisSource(void*, wl_pointer*, uint32_t) {}
void AxisStop(void*, wl_pointer*, uint32_t, uint32_t) {}
void AxisDiscrete(void*, wl_pointer*, uint32_t, int32_t) {}

// The events of the pointer's version 5 (the seat's); later versions of the client
// library add more, left empty.
wl_pointer_listener MakePointerListener() {
  wl_pointer_listener listener{};
  listener.enter = Enter;
  listener.leave = Leave;
  listener.motion = Motion;
  listener.button = Button;
  listener.axis = Axis;
  listener.frame = Frame;
  listener.axis_source = AxisSource;
  listener.axis_stop = AxisStop;
  listener.axis_discrete = AxisDiscrete;
  return listener;
}

const wl_pointer_listener PointerListener = MakePointerListener();

}  // namespace

void WaylandWatchPointer(wl_seat* seat, bool present) {
  if (present && !Pointer.Pointer) {
    Pointer.Pointer = wl_seat_get_pointer(seat);
    wl_pointer_add_listener(Pointer.Pointer, &PointerListener, nullptr);
  } else if (!present && Pointer.Pointer) {
    wl_pointer_destroy(Pointer.Pointer);
    Pointer.Pointer = nullptr;
  }
}

void WaylandForgetPointer() {
  if (Pointer.Pointer) wl_pointer_destroy(Pointer.Pointer);
  if (Pointer.Cursor) wl_surface_destroy(Pointer.Cursor);
  if (Pointer.Theme) wl_cursor_theme_destroy(Pointer.Theme);
  Pointer = PointerState{};
}

// The connection is gone: nothing may be sent, so everything is only forgotten.
void WaylandDropPointer() {
  static PointerState Forgotten;   // kept, never used again: nothing of it is freed
  Forgotten = Pointer;
  Pointer = PointerState{};
}
