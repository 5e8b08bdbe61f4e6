// SPDX-License-Identifier: MIT
// A bounded wait for a display server's answer while the window starts: a server that
// accepts the connection and never answers counts as absent once the time is up, and
// the signals the run time records are acted on at once instead of waiting behind it.
#pragma once

#include <chrono>

#include "platform/console/pacing.h"

using AnswerClock = PaceClock;

// How long a display server may take to answer before it counts as absent.
constexpr std::chrono::milliseconds AnswerTime{3000};

enum AnswerWait : int {
  awReady,     // the descriptor is ready (or hung up, or failed: the reader finds out)
  awTimeout,   // the time ran out
  awSignal,    // a signal the run time recorded is waiting: the caller tidies up and
               // calls CheckSignals, which may end the program
};

// Blocks in the console's one wait until fd is ready for events or end passes; a
// recorded signal ends it at once, however close before the block it came.
AnswerWait AwaitAnswer(int fd, short events, AnswerClock::time_point end);
