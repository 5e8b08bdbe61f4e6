// SPDX-License-Identifier: MIT
// Questions to the terminal: asked in raw mode, so that the replies are neither echoed
// nor held back for a line, with the keys typed meanwhile kept for the next read; and
// the replies still on their way read off before the program ends.
#include <unistd.h>

#include <algorithm>
#include <chrono>

#include "platform/console/console.h"
#include "platform/console/input.h"
#include "platform/console/pacing.h"
#include "platform/console/replies.h"
#include "platform/console/tty.h"
#include "platform/console/wait_for.h"

namespace {

// How long the end of the program waits for late attributes that have not begun to
// come; a reply begun gets its ReplyHoldMs after each piece.
constexpr int LateDrainMs = 150;
// The whole drain at most, however the pieces trickle in.
constexpr int LongestDrainMs = 2000;

// How long the drain waits for the next piece now; 0: nothing more is waited for.
int DrainWaitMs(PaceClock::time_point lateEnd, PaceClock::time_point end) {
  if (!ReplyPending()) return 0;
  const int hold = ReplyHoldLeftMs();
  const int wait = hold >= 0 ? hold : MillisecondsLeft(lateEnd);
  return std::min(wait, MillisecondsLeft(end));
}

}  // namespace

bool ConsoleQueryTerminal(std::string_view query, int deadlineMs, TerminalReplies& replies) {
  if (!Stdio.InputIsTerminal || !Stdio.OutputTakesControls) return false;
  SetReadRaw(true);
  const bool answered =
      QueryTerminal(STDIN_FILENO, STDOUT_FILENO, query, deadlineMs, TypeAhead, replies);
  // Raw mode stays on until the next read has ended: the rest of a reply still on its
  // way (a long one arrives in pieces) is then not echoed by the terminal meanwhile, and
  // that read takes it out of the input.
  ExpectLateReply(!answered);
  WatchReplies(true);
  return answered;
}

void ConsoleDrainReplies() {
  if (!Stdio.InputIsTerminal || !ReplyPending()) return;
  SetReadRaw(true);
  const PaceClock::time_point now = PaceClock::now();
  const PaceClock::time_point lateEnd = now + std::chrono::milliseconds(LateDrainMs);
  const PaceClock::time_point end = now + std::chrono::milliseconds(LongestDrainMs);
  std::string dropped;
  for (int wait = DrainWaitMs(lateEnd, end); wait > 0; wait = DrainWaitMs(lateEnd, end)) {
    pollfd watched{STDIN_FILENO, POLLIN, 0};
    if (WaitFor({&watched, 1}, {DeadlineIn(wait), false}) != weReady) break;
    char buffer[512];
    const ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
    if (got <= 0) break;
    TakeTerminalInput(std::string_view(buffer, static_cast<size_t>(got)), dropped);
    dropped.clear();
  }
  SetReadRaw(false);
}
