// SPDX-License-Identifier: MIT
// Whether a Wayland compositor can take the window: looked at before SDL's Wayland
// driver starts, since SDL 2.26 crashes on a compositor without any seat.
#pragma once

// Connects to the compositor that WAYLAND_DISPLAY names, and true when it offers what a
// window with keys needs: a compositor, the desktop shell protocol and a seat. False
// when it cannot be reached or the client library is not installed.
bool WaylandCanTakeWindow();
