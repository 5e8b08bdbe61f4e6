// SPDX-License-Identifier: MIT
// The one wait of the program: for the first of the terminal's input, a presenter's own
// descriptors, a signal the run time records, a resize of the terminal and a deadline.
// Every wait of the console and of the presenters goes through it, so none can miss a
// signal and none spins.
#pragma once

#include <poll.h>

#include <span>

#include "platform/console/pacing.h"

enum WaitEnd : int {
  weReady,     // a watched descriptor has events (or hung up, or failed: see its revents)
  weTimeout,   // the deadline passed
  weSignal,    // a recorded signal waits: the caller acts on it (CheckSignals) or returns
  weResize,    // the terminal was resized since the count the waiter passed
  weFailed,    // the wait itself failed (a bad descriptor list)
};

// What ends a wait besides its descriptors.
struct WaitWatch {
  WaitDeadline Deadline;    // none: no limit
  bool Signals = true;      // a recorded signal ends it; false for the waits that cannot act
                            // on one before they end (a signal then only wakes them early)
  int Resizes = -1;         // the resize count the waiter last acted on; -1: resizes do not
                            // end this wait
};

// Blocks until one of fds is ready or watch says the wait ends. The revents of fds are
// set; a descriptor of -1 is not watched.
WaitEnd WaitFor(std::span<pollfd> fds, const WaitWatch& watch);
