// SPDX-License-Identifier: MIT
// Windows mapped on a private X server, watched through a connection of the
// benchmarks' own.
#pragma once

#include "tests/support/xvfb.h"

// After our own headers: Xlib's macros (None, Status) would clash with their names.
#include <X11/Xlib.h>

// A connection that is told of every window mapped on the screen; null if none.
Display* WatchMaps(const XServer& server);

// The next window mapped, at most timeoutMs; 0 if none.
Window WaitForMap(Display* display, int timeoutMs);
