// SPDX-License-Identifier: MIT
// The deadlines of a run of pauses, on made-up instants of the clock.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include "platform/console/pacing.h"

namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;

constexpr PaceClock::time_point At(int us) { return PaceClock::time_point(microseconds(us)); }

struct PacingCase {
  const char* Name;
  std::optional<int> LastUs;   // deadline of the pause before; none at the start of a run
  int NowUs;
  int ExpectedUs;
};

//                 name                               last     now     expected
const PacingCase Cases[] = {
    {"first of a run, from now",                  {},      5'000,  105'000},
    {"just after the last deadline: chained",     100'000, 100'300, 200'000},
    {"a late wake-up is not added",               100'000, 101'900, 200'000},
    {"almost a whole pause late: still chained",  100'000, 199'999, 200'000},
    {"a whole pause late: a new run from now",    100'000, 200'000, 300'000},
    {"held up for long: no burst to catch up",    100'000, 900'000, 1'000'000},
    {"before the last deadline (cut short)",      100'000, 60'000,  160'000},
};

TEST(Pacing, EachPauseEndsItsLengthAfterTheLastDeadlineWithinARun) {
  for (const PacingCase& c : Cases) {
    std::optional<PaceClock::time_point> last;
    if (c.LastUs) last = At(*c.LastUs);
    EXPECT_EQ(NextDeadline(last, At(c.NowUs), milliseconds(100)), At(c.ExpectedUs)) << c.Name;
  }
}

// A run of pauses, each woken a little late and followed by some work, ends its
// length times the count after its start, whatever the delays were.
TEST(Pacing, ARunOfPausesDoesNotDrift) {
  std::optional<PaceClock::time_point> last;
  PaceClock::time_point now = At(0);
  for (int pause = 0; pause < 639; ++pause) {
    last = NextDeadline(last, now, milliseconds(100));
    now = *last + microseconds(50 + pause % 7 * 300);   // woken late, then drawing
  }
  EXPECT_EQ(*last, At(0) + milliseconds(63'900));
}

}  // namespace
