// The deadlines of the pauses: each the one before plus its length, within a run.
#include "platform/console/pacing.h"

PaceClock::time_point NextDeadline(std::optional<PaceClock::time_point> last,
                                   PaceClock::time_point now, PaceClock::duration length) {
  if (last && now >= *last && now - *last < length) return *last + length;
  return now + length;
}
