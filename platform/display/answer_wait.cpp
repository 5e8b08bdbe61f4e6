// The bounded wait for a display server's answer (see answer_wait.h).
#include "platform/display/answer_wait.h"

#include <poll.h>
#include <signal.h>

#include <cerrno>

#include "platform/runtime.h"

namespace {

// One block with the recorded signals already blocked; -1 in result's place when a
// signal the run time does not record (SIGCONT) ended it early.
int BlockOnce(int fd, short events, AnswerClock::time_point end, const sigset_t& before) {
  if (SignalPending()) return awSignal;
  const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(end - AnswerClock::now());
  if (left.count() <= 0) return awTimeout;
  const timespec limit{static_cast<time_t>(left.count() / 1000000000),
                       static_cast<long>(left.count() % 1000000000)};
  pollfd watched{fd, events, 0};
  const int ready = ppoll(&watched, 1, &limit, &before);
  if (ready > 0) return awReady;
  if (ready == 0) return awTimeout;
  if (errno != EINTR) return awTimeout;
  return SignalPending() ? awSignal : -1;
}

}  // namespace

AnswerWait AwaitAnswer(int fd, short events, AnswerClock::time_point end) {
  sigset_t before;
  BlockRecordedSignals(&before);
  int result = -1;
  while (result < 0) result = BlockOnce(fd, events, end, before);
  sigprocmask(SIG_SETMASK, &before, nullptr);
  return static_cast<AnswerWait>(result);
}
