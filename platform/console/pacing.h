// SPDX-License-Identifier: MIT
// The deadlines of the waits: a run of pauses keeps to the clock, and a wait is told how
// long is left until its deadline.
#pragma once

#include <chrono>
#include <optional>

using PaceClock = std::chrono::steady_clock;

// The end of a wait; none: no limit.
using WaitDeadline = std::optional<PaceClock::time_point>;

// When a pause of `length` that starts at `now` is to end, given the deadline of the
// pause before it (none after a key wait or a change of screen). While that deadline
// is less than one pause ago the new one is `length` after it, so the work between two
// pauses and every late wake-up are not added up over a run; otherwise (a new run, one
// held up by a suspend, or a pause cut short) it is `length` from now, never a burst
// of short pauses to catch up.
PaceClock::time_point NextDeadline(std::optional<PaceClock::time_point> last,
                                   PaceClock::time_point now, PaceClock::duration length);

// The deadline `milliseconds` from now; none when it is negative (no limit).
WaitDeadline DeadlineIn(int milliseconds);

// The time from now until end; zero once end has passed.
PaceClock::duration TimeLeft(PaceClock::time_point end);

// The time left in whole milliseconds, rounded up so a wait never ends early.
int MillisecondsLeft(PaceClock::time_point end);
