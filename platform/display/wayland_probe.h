// SPDX-License-Identifier: MIT
// Whether a Wayland compositor can take the window: looked at before the window starts
// (SDL 2.26's Wayland driver, the fallback, crashes on a compositor without any seat).
#pragma once

// Without XDG_RUNTIME_DIR (and no absolute WAYLAND_DISPLAY) the Wayland client library
// cannot connect, and it says so on standard error when asked to: false then.
bool WaylandReachable();

// Connects to the compositor that WAYLAND_DISPLAY names, and true when it offers what a
// window with keys needs: a compositor, the desktop shell protocol and a seat. False
// when it cannot be reached or the client library is not installed.
bool WaylandCanTakeWindow();
