// SPDX-License-Identifier: MIT
// The terminal's replies over a run: the question with its deadline, the reader that
// takes every reply out of the terminal's input from then on (late ones, and the ones to
// the image commands of a terminal that answers them anyway), and how long a reply's
// start is held back.
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "platform/console/replies.h"
#include "platform/console/wait_for.h"
#include "platform/console/write_all.h"

namespace {

using Clock = PaceClock;

ReplyReader Reader;
bool Watched = false;
bool LateExpected = false;

enum ReadOutcome : int { roData, roNothing, roEnd };

// Reads what inFd has by end into bytes. A signal does not end the wait (it is acted on
// after the question); the end of input or an error ends the query.
ReadOutcome ReadSome(int inFd, Clock::time_point end, std::string& bytes) {
  pollfd watched{inFd, POLLIN, 0};
  const WaitEnd waited = WaitFor({&watched, 1}, {end, false});
  if (waited == weFailed) return roEnd;
  if (waited != weReady) return roNothing;
  char buffer[512];
  const ssize_t got = read(inFd, buffer, sizeof buffer);
  if (got > 0) {
    bytes.assign(buffer, static_cast<size_t>(got));
    return roData;
  }
  return got < 0 && (errno == EINTR || errno == EAGAIN) ? roNothing : roEnd;
}

// Ends a reply whose pieces stopped coming: nothing of a real reply is that far apart.
void EndStaleReply(std::string& typeAhead) {
  if (ReplyHoldLeftMs() == 0) EndHeldReply(typeAhead);
}

void Filter(std::string_view bytes, std::string& typeAhead, TerminalReplies& replies) {
  EndStaleReply(typeAhead);
  FilterReplies(Reader, bytes, typeAhead, replies);
  Reader.LastByte = Clock::now();
}

}  // namespace

bool QueryTerminal(int inFd, int outFd, std::string_view query, int deadlineMs,
                   std::string& typeAhead, TerminalReplies& replies) {
  Reader = {};
  if (!WriteAllBytes(outFd, query.data(), query.size())) return true;     // nothing asked: nothing to wait for
  const Clock::time_point end = Clock::now() + std::chrono::milliseconds(deadlineMs);
  std::string chunk;
  while (!replies.Attributes) {
    if (TimeLeft(end) == Clock::duration::zero()) break;
    const ReadOutcome outcome = ReadSome(inFd, end, chunk);
    if (outcome == roEnd) break;
    if (outcome == roData) Filter(chunk, typeAhead, replies);
  }
  return replies.Attributes;
}

void ExpectLateReply(bool expected) { LateExpected = expected; }

bool LateReplyExpected() { return LateExpected; }

void SwallowLateReplies(std::string& typeAhead, size_t from) {
  if (!LateExpected) return;
  TerminalReplies late;
  TakeReplies(typeAhead, from, late);
  if (late.Attributes) LateExpected = false;
}

void WatchReplies(bool watched) { Watched = watched; }

bool RepliesWatched() { return Watched; }

void TakeTerminalInput(std::string_view bytes, std::string& typeAhead) {
  if (!Watched) {
    typeAhead += bytes;
    return;
  }
  TerminalReplies late;
  Filter(bytes, typeAhead, late);
  if (late.Attributes) LateExpected = false;
}

// A lone Escape is most likely the key: it is held back only as long as the rest of a
// key's sequence is waited for.
int ReplyHoldLeftMs() {
  if (!ReaderBusy(Reader)) return -1;
  const bool lone = Reader.State == rdKeys && Reader.Held.size() == 1;
  const int hold = lone ? LoneEscapeHoldMs : ReplyHoldMs;
  return MillisecondsLeft(Reader.LastByte + std::chrono::milliseconds(hold));
}

void EndHeldReply(std::string& typeAhead) { EndReply(Reader, typeAhead); }

bool ReplyPending() { return Watched && (LateExpected || ReaderBusy(Reader)); }
