// SPDX-License-Identifier: MIT
// The deadlines of the pauses (each the one before plus its length, within a run) and
// the time left until a deadline, the one count of it every wait uses.
#include "platform/console/pacing.h"

#include <algorithm>

PaceClock::time_point NextDeadline(std::optional<PaceClock::time_point> last,
                                   PaceClock::time_point now, PaceClock::duration length) {
  if (last && now >= *last && now - *last < length) return *last + length;
  return now + length;
}

WaitDeadline DeadlineIn(int milliseconds) {
  if (milliseconds < 0) return std::nullopt;
  return PaceClock::now() + std::chrono::milliseconds(milliseconds);
}

PaceClock::duration TimeLeft(PaceClock::time_point end) {
  return std::max(end - PaceClock::now(), PaceClock::duration::zero());
}

int MillisecondsLeft(PaceClock::time_point end) {
  return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(TimeLeft(end)).count());
}
