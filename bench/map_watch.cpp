// SPDX-License-Identifier: MIT
// Windows mapped on a private X server, watched through a connection of the
// benchmarks' own.
#include "bench/map_watch.h"

#include <poll.h>

#include <chrono>

#include "bench/measure.h"

// Selects the root window's substructure events, then reads them until a MapNotify comes or time
// runs out. WatchMaps must run before the window is mapped, since earlier maps are not reported.
Display* WatchMaps(const XServer& server) {
  Display* display = XOpenDisplay(server.DisplayName.c_str());
  if (!display) return nullptr;
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  XSync(display, False);
  return display;
}

Window WaitForMap(Display* display, int timeoutMs) {
  const Clock::time_point end = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    // Xlib may already have queued events that poll would not see on the socket.
    while (XPending(display)) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == MapNotify) return event.xmap.window;
    }
    const int left = static_cast<int>(MsBetween(Clock::now(), end));
    if (left <= 0) return 0;
    pollfd watched{ConnectionNumber(display), POLLIN, 0};
    poll(&watched, 1, left);
  }
}
