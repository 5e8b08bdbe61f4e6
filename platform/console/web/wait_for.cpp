// SPDX-License-Identifier: MIT
// The one wait (see wait_for.h) in a browser: the page's promise stands in for ppoll.
// Standard input is the terminal widget; no other descriptor is ever ready there, and
// no signal arrives, but the recorded ones are still looked at first.
#include "platform/console/wait_for.h"

#include <unistd.h>

#include "platform/console/resize.h"
#include "platform/console/web/host.h"
#include "platform/runtime.h"

namespace {

bool WatchesInput(std::span<pollfd> fds) {
  for (const pollfd& watched : fds)
    if (watched.fd == STDIN_FILENO && (watched.events & POLLIN) != 0) return true;
  return false;
}

// Marks standard input ready in fds; false when the widget has nothing to read.
bool MarkInput(std::span<pollfd> fds) {
  if (TalvirHostInputReady() == 0) return false;
  bool marked = false;
  for (pollfd& watched : fds) {
    if (watched.fd != STDIN_FILENO || (watched.events & POLLIN) == 0) continue;
    watched.revents = POLLIN;
    marked = true;
  }
  return marked;
}

}  // namespace

WaitEnd WaitFor(std::span<pollfd> fds, const WaitWatch& watch) {
  for (pollfd& watched : fds) watched.revents = 0;
  const bool input = WatchesInput(fds);
  for (;;) {
    if (watch.Signals && SignalPending()) return weSignal;
    if (watch.Resizes >= 0 && TerminalResizes() != watch.Resizes) return weResize;
    if (input && MarkInput(fds)) return weReady;
    const int left = watch.Deadline ? MillisecondsLeft(*watch.Deadline) : -1;
    if (left == 0) return weTimeout;
    TalvirHostWait(left, input ? 1 : 0, 0, watch.Resizes);
  }
}
