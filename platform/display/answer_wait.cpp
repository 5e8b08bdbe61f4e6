// SPDX-License-Identifier: MIT
// The bounded wait for a display server's answer: the console's one wait on the
// server's descriptor, its ends told in the probes' terms.
#include "platform/display/answer_wait.h"

#include "platform/console/wait_for.h"

AnswerWait AwaitAnswer(int fd, short events, AnswerClock::time_point end) {
  pollfd watched{fd, events, 0};
  switch (WaitFor({&watched, 1}, {end})) {
    case weReady: return awReady;
    case weSignal: return awSignal;
    default: return awTimeout;
  }
}
