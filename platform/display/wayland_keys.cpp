// SPDX-License-Identifier: MIT
// The Wayland window's keys: the seat's keyboard, its keymap read into xkbcommon, and
// each key pressed while the window has the focus queued for the waits: any key but a
// bare modifier is a key, Ctrl-C is the break key. Pointer clicks are never keys.
#include <sys/mman.h>
#include <unistd.h>

#include <xkbcommon/xkbcommon.h>

#include "platform/display/wayland_window.h"

namespace {

bool IsBareModifier(xkb_keysym_t symbol) {
  switch (symbol) {
    case XKB_KEY_Shift_L: case XKB_KEY_Shift_R: case XKB_KEY_Control_L: case XKB_KEY_Control_R:
    case XKB_KEY_Caps_Lock: case XKB_KEY_Shift_Lock: case XKB_KEY_Meta_L: case XKB_KEY_Meta_R:
    case XKB_KEY_Alt_L: case XKB_KEY_Alt_R: case XKB_KEY_Super_L: case XKB_KEY_Super_R:
    case XKB_KEY_Hyper_L: case XKB_KEY_Hyper_R: case XKB_KEY_ISO_Level3_Shift:
    case XKB_KEY_ISO_Level5_Shift: case XKB_KEY_Mode_switch: case XKB_KEY_Num_Lock:
    case XKB_KEY_Scroll_Lock: case XKB_KEY_NoSymbol:
      return true;
    default:
      return false;
  }
}

void DropKeymap() {
  if (Wl.Keys) xkb_state_unref(Wl.Keys);
  if (Wl.Keymap) xkb_keymap_unref(Wl.Keymap);
  Wl.Keys = nullptr;
  Wl.Keymap = nullptr;
}

// The compositor's keymap, as text in the shared memory it passes.
void Keymap(void*, wl_keyboard*, uint32_t format, int32_t fd, uint32_t size) {
  void* text = format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 && size > 0
                   ? mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0)
                   : MAP_FAILED;
  close(fd);
  if (text == MAP_FAILED) return;
  DropKeymap();
  if (!Wl.Xkb) Wl.Xkb = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  if (Wl.Xkb)
    Wl.Keymap = xkb_keymap_new_from_buffer(Wl.Xkb, static_cast<const char*>(text), size - 1,
                                           XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
  munmap(text, size);
  if (Wl.Keymap) Wl.Keys = xkb_state_new(Wl.Keymap);
}

void Enter(void*, wl_keyboard*, uint32_t, wl_surface*, wl_array*) {}
void Leave(void*, wl_keyboard*, uint32_t, wl_surface*) {}

// A press on the window queues a key (or the break key); one on another surface or
// before any keymap is ignored.
void Key(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t key, uint32_t state) {
  if (state != WL_KEYBOARD_KEY_STATE_PRESSED || !Wl.Keys || !Wl.Surface) return;
  const xkb_keysym_t symbol = xkb_state_key_get_one_sym(Wl.Keys, key + 8);   // evdev to XKB
  if (IsBareModifier(symbol)) return;
  const bool control = xkb_state_mod_name_is_active(Wl.Keys, XKB_MOD_NAME_CTRL, XKB_STATE_MODS_EFFECTIVE) > 0;
  const bool c = xkb_keysym_to_lower(symbol) == XKB_KEY_c;
  Wl.Events.push_back(control && c ? woBreak : woKey);
}

void Modifiers(void*, wl_keyboard*, uint32_t, uint32_t depressed, uint32_t latched,
               uint32_t locked, uint32_t group) {
  if (Wl.Keys) xkb_state_update_mask(Wl.Keys, depressed, latched, locked, 0, 0, group);
}

void RepeatInfo(void*, wl_keyboard*, int32_t, int32_t) {}

const wl_keyboard_listener KeyboardListener = {Keymap, Enter, Leave, Key, Modifiers, RepeatInfo};

// The seat's keyboard (and pointer) taken when it has one, let go when it no longer does.
void Capabilities(void*, wl_seat* seat, uint32_t capabilities) {
  WaylandWatchPointer(seat, (capabilities & WL_SEAT_CAPABILITY_POINTER) != 0);
  const bool keyboard = (capabilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0;
  if (keyboard && !Wl.Keyboard) {
    Wl.Keyboard = wl_seat_get_keyboard(seat);
    wl_keyboard_add_listener(Wl.Keyboard, &KeyboardListener, nullptr);
  } else if (!keyboard && Wl.Keyboard) {
    wl_keyboard_destroy(Wl.Keyboard);
    Wl.Keyboard = nullptr;
  }
}

void SeatName(void*, wl_seat*, const char*) {}

const wl_seat_listener SeatListener = {Capabilities, SeatName};

}  // namespace

void WaylandWatchSeat(wl_seat* seat) { wl_seat_add_listener(seat, &SeatListener, nullptr); }

void WaylandForgetKeys() {
  if (Wl.Keyboard) wl_keyboard_destroy(Wl.Keyboard);
  Wl.Keyboard = nullptr;
  DropKeymap();
  if (Wl.Xkb) xkb_context_unref(Wl.Xkb);
  Wl.Xkb = nullptr;
}
