// SPDX-License-Identifier: MIT
// The one wait (see wait_for.h). The signals the run time records, and SIGWINCH, are
// blocked while the wait looks at the flags and the resize count, and ppoll unblocks
// them only while it sleeps: a signal that comes after the look is delivered inside
// ppoll and ends it, so none slips in between the look and the sleep. A signal that does
// not end this wait (SIGCONT, a resize nobody watches) only wakes it: it sleeps again for
// the time left.
#include "platform/console/wait_for.h"

#include <signal.h>

#include <cerrno>

#include "platform/console/resize.h"
#include "platform/runtime.h"

namespace {

timespec Timespec(PaceClock::duration time) {
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(time);
  const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(time - seconds);
  return {static_cast<time_t>(seconds.count()), static_cast<long>(nanoseconds.count())};
}

// Why the wait ends before it sleeps, if it does; -1: it sleeps.
int EndsAtOnce(const WaitWatch& watch) {
  if (watch.Signals && SignalPending()) return weSignal;
  if (watch.Resizes >= 0 && TerminalResizes() != watch.Resizes) return weResize;
  return -1;
}

// One sleep with the signals blocked; open is the mask to sleep with. -1: a signal woke
// it, and the wait looks again.
int SleepOnce(std::span<pollfd> fds, const WaitWatch& watch, const sigset_t& open) {
  const int now = EndsAtOnce(watch);
  if (now >= 0) return now;
  const timespec limit = watch.Deadline ? Timespec(TimeLeft(*watch.Deadline)) : timespec{};
  const int ready = ppoll(fds.data(), fds.size(), watch.Deadline ? &limit : nullptr, &open);
  if (ready > 0) return weReady;
  if (ready == 0) return weTimeout;
  return errno == EINTR ? -1 : weFailed;
}

}  // namespace

WaitEnd WaitFor(std::span<pollfd> fds, const WaitWatch& watch) {
  sigset_t blocked;
  sigemptyset(&blocked);
  AddRecordedSignals(&blocked);
  sigaddset(&blocked, SIGWINCH);
  sigset_t open;
  sigprocmask(SIG_BLOCK, &blocked, &open);
  int end = -1;
  while (end < 0) end = SleepOnce(fds, watch, open);
  sigprocmask(SIG_SETMASK, &open, nullptr);
  return static_cast<WaitEnd>(end);
}
