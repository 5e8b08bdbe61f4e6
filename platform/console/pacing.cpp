// The deadlines of the pauses (each the one before plus its length, within a run) and
// the time left until a deadline.
#include "platform/console/pacing.h"

#include <algorithm>

PaceClock::time_point NextDeadline(std::optional<PaceClock::time_point> last,
                                   PaceClock::time_point now, PaceClock::duration length) {
  if (last && now >= *last && now - *last < length) return *last + length;
  return now + length;
}

int MillisecondsLeft(PaceClock::time_point end) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - PaceClock::now());
  return static_cast<int>(std::max<long long>(left.count(), 0));
}
