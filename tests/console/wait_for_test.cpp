// SPDX-License-Identifier: MIT
// The one wait: what ends it, and a resize that comes just before it sleeps or while it
// sleeps ends a wait that watches resizes instead of slipping past.
#include <gtest/gtest.h>

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "platform/console/resize.h"
#include "platform/console/wait_for.h"

namespace {

using std::chrono::milliseconds;

// Generous: a wait that should end at once fails the test instead of hanging it.
constexpr milliseconds Long{30000};

struct Pipe {
  int Ends[2] = {-1, -1};
  Pipe() { EXPECT_EQ(pipe(Ends), 0); }
  ~Pipe() {
    close(Ends[0]);
    close(Ends[1]);
  }
};

struct WaitCase {
  const char* Name;
  bool Written;        // a byte waits in the pipe
  bool Resized;        // a resize came after the count the waiter passes
  bool WatchResizes;   // the waiter passes its count
  int DeadlineMs;      // from now; negative: none
  WaitEnd Expected;
};

//            name                                      written resized watch  deadline  expected
const WaitCase Cases[] = {
    {"input waiting",                                  true,   false,  true,  -1,       weReady},
    {"input waiting, deadline passed",                 true,   false,  false, 0,        weReady},
    {"nothing, deadline passed",                       false,  false,  true,  0,        weTimeout},
    {"nothing, a short deadline",                      false,  false,  true,  20,       weTimeout},
    {"a resize since the count",                       false,  true,   true,  -1,       weResize},
    {"a resize nobody watches",                        false,  true,   false, 20,       weTimeout},
};

TEST(WaitFor, EndsOnTheFirstOfInputDeadlineAndResize) {
  WatchTerminalResizes();
  for (const WaitCase& c : Cases) {
    Pipe pipe;
    if (c.Written) {
      ASSERT_EQ(write(pipe.Ends[1], "k", 1), 1);
    }
    const int seen = TerminalResizes();
    if (c.Resized) raise(SIGWINCH);
    pollfd watched{pipe.Ends[0], POLLIN, 0};
    const WaitWatch watch{DeadlineIn(c.DeadlineMs), true, c.WatchResizes ? seen : -1};
    EXPECT_EQ(WaitFor({&watched, 1}, watch), c.Expected) << c.Name;
    EXPECT_EQ(watched.revents != 0, c.Expected == weReady) << c.Name;
  }
}

TEST(WaitFor, ADescriptorOfMinusOneIsNotWatched) {
  pollfd watched{-1, POLLIN, 0};
  EXPECT_EQ(WaitFor({&watched, 1}, {PaceClock::now()}), weTimeout);
}

// The resize is sent to the waiting thread while it sleeps (or just before, while the
// wait has SIGWINCH blocked): either way the wait ends with weResize, long before its
// deadline.
TEST(WaitFor, AResizeWhileItSleepsEndsIt) {
  WatchTerminalResizes();
  Pipe pipe;
  const int seen = TerminalResizes();
  const pthread_t waiter = pthread_self();
  std::thread resizer([waiter] {
    std::this_thread::sleep_for(milliseconds(20));
    pthread_kill(waiter, SIGWINCH);
  });
  pollfd watched{pipe.Ends[0], POLLIN, 0};
  const WaitEnd end = WaitFor({&watched, 1}, {PaceClock::now() + Long, true, seen});
  resizer.join();
  EXPECT_EQ(end, weResize);
  EXPECT_NE(TerminalResizes(), seen);
}

TEST(WaitFor, LeavesTheSignalMaskAsItFoundIt) {
  sigset_t before;
  sigset_t after;
  sigprocmask(SIG_SETMASK, nullptr, &before);
  pollfd watched{-1, POLLIN, 0};
  WaitFor({&watched, 1}, {PaceClock::now()});
  sigprocmask(SIG_SETMASK, nullptr, &after);
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGTSTP, SIGCONT, SIGWINCH})
    EXPECT_EQ(sigismember(&before, signal), sigismember(&after, signal)) << signal;
}

}  // namespace
