// SPDX-License-Identifier: MIT
// The Wayland window's events and waits: the compositor's events read and handled the
// way the client library asks (prepare, wait, read, dispatch), so that no other reader
// can take them from under a wait; the waits block in the console's one wait on the
// connection and the terminal, never spinning. A connection that fails (the compositor
// went away) ends the program as a lost X display does.
#include <poll.h>

#include <array>
#include <cerrno>

#include "platform/console/wait_for.h"
#include "platform/display/answer_wait.h"
#include "platform/display/wayland_window.h"
#include "platform/runtime.h"

namespace {

// How one look at the connection ended.
enum ReadEnd : int { reEvents, reInput, reTimeout, reSignal };

void CheckConnection() {
  if (Wl.Display && wl_display_get_error(Wl.Display) != 0) WaylandLost();
}

// Handles the events read already, and draws what waited for a released buffer.
void DispatchPending() {
  if (wl_display_dispatch_pending(Wl.Display) < 0) WaylandLost();
  WaylandCatchUp();
}

// Sends what is buffered; false while the socket has no room for the rest.
bool FlushSome() {
  if (wl_display_flush(Wl.Display) >= 0) return true;
  if (errno != EAGAIN) WaylandLost();
  return false;
}

// One wait for the compositor's events, the input and the deadline, with whatever came
// read and handled.
ReadEnd ReadOnce(int inputFd, WaitDeadline end) {
  while (wl_display_prepare_read(Wl.Display) != 0) DispatchPending();
  const bool flushed = FlushSome();
  std::array<pollfd, 2> watched{pollfd{wl_display_get_fd(Wl.Display), POLLIN, 0},
                                pollfd{inputFd, POLLIN, 0}};
  if (!flushed) watched[0].events |= POLLOUT;
  const WaitEnd waited = WaitFor(watched, {end});
  if (watched[0].revents & POLLIN) {
    if (wl_display_read_events(Wl.Display) < 0) WaylandLost();
  } else {
    wl_display_cancel_read(Wl.Display);
    if (watched[0].revents & (POLLERR | POLLHUP | POLLNVAL)) WaylandLost();
  }
  DispatchPending();
  FlushSome();
  CheckConnection();
  if (!Wl.Events.empty()) return reEvents;
  if (watched[1].revents != 0) return reInput;
  if (waited == weSignal) return reSignal;
  return waited == weTimeout ? reTimeout : reEvents;
}

// The input alone, while there is no connection.
WaitOutcome WaitForInputOnly(int inputFd, WaitDeadline end) {
  std::array<pollfd, 1> watched{pollfd{inputFd, POLLIN, 0}};
  const WaitEnd waited = WaitFor(watched, {end});
  return waited == weReady && watched[0].revents != 0 ? woInput : woTimeout;
}

}  // namespace

bool WaylandFlush() {
  if (!Wl.Display) return false;
  return FlushSome();
}

// A round trip within the answer time: every request sent so far answered and its
// events handled.
bool WaylandRoundtrip() {
  wl_callback* callback = wl_display_sync(Wl.Display);
  bool done = false;
  static const wl_callback_listener Listener = {
      [](void* data, wl_callback*, uint32_t) { *static_cast<bool*>(data) = true; }};
  wl_callback_add_listener(callback, &Listener, &done);
  const WaitDeadline end = PaceClock::now() + AnswerTime;
  while (!done && wl_display_get_error(Wl.Display) == 0) {
    const ReadEnd read = ReadOnce(-1, end);
    if (read == reTimeout) break;
    if (read == reSignal) CheckSignals();
  }
  wl_callback_destroy(callback);
  return done;
}

WaitOutcome WaylandWait(int timeoutMs, int inputFd) {
  const WaitDeadline end = DeadlineIn(timeoutMs);
  if (!Wl.Display) return WaitForInputOnly(inputFd, end);
  for (;;) {
    if (!Wl.Events.empty()) {
      const WaitOutcome outcome = Wl.Events.front();
      Wl.Events.pop_front();
      return outcome;
    }
    switch (ReadOnce(inputFd, end)) {
      case reInput: return woInput;
      case reSignal: case reTimeout: return woTimeout;
      case reEvents: break;
    }
  }
}
