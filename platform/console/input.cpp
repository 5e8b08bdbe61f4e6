// SPDX-License-Identifier: MIT
// Reading standard input: chunks into the type-ahead queue, waits for it in the one
// wait (a signal or a resize of the line being edited ends them), and one key at a time
// for terminals.
#include "platform/console/input.h"

#include <unistd.h>

#include <array>
#include <cerrno>

#include "platform/console/output.h"
#include "platform/console/replies.h"
#include "platform/console/tty.h"
#include "platform/console/wait_for.h"
#include "platform/runtime.h"

std::string TypeAhead;

namespace {

// How long the rest of an escape sequence is waited for; terminals send a sequence in
// one piece, so this matters only on slow connections and for a lone Escape.
constexpr int SequenceWaitMs = 100;

DecodedKey DecodeQueued(bool final) { return DecodeKey(TypeAhead, Stdio.Controls, final); }

// The key at the start of TypeAhead, waiting a moment for the rest of an incomplete one.
// Used 0: a signal came first.
DecodedKey CompleteKey() {
  for (;;) {
    const DecodedKey key = DecodeQueued(false);
    if (key.Used > 0) return key;
    const WaitResult waited = WaitForInput(STDIN_FILENO, DeadlineIn(SequenceWaitMs));
    if (waited == wrInterrupted) return {};
    if (waited == wrTimeout || ReadInput() != inData) return DecodeQueued(true);
  }
}

// Waits for input while the start of a reply is held back: once it has waited its
// time, it is ended (what may have been a key becomes one, a reply begun is dropped).
InputResult FillHeldBack() {
  const int hold = ReplyHoldLeftMs();
  if (hold < 0) return FillInput();
  const WaitResult waited = hold == 0 ? wrTimeout : WaitForInput(STDIN_FILENO, DeadlineIn(hold));
  if (waited == wrInterrupted) return inInterrupted;
  if (waited == wrReady) return ReadInput();
  EndHeldReply(TypeAhead);
  return inData;
}

}  // namespace

WaitResult WaitForInput(int fd, WaitDeadline end) {
  pollfd watched{fd, POLLIN, 0};
  const WaitEnd waited = WaitFor({&watched, 1}, {end, true, LineResizesSeen()});
  if (waited == weResize) {
    RedrawResizedLine();
    return wrInterrupted;
  }
  if (waited == weSignal) {
    CheckSignals();
    return wrInterrupted;
  }
  return waited == weTimeout ? wrTimeout : wrReady;   // a failure too: the read finds out what
}

InputResult ReadInput() {
  static std::array<char, 65536> buffer{};   // a long piped line is read in few calls
  const ssize_t got = read(STDIN_FILENO, buffer.data(), buffer.size());
  if (got > 0) {
    const std::string_view bytes(buffer.data(), static_cast<size_t>(got));
    if (Stdio.InputIsTerminal) TakeTerminalInput(bytes, TypeAhead);
    else TypeAhead += bytes;
    return inData;
  }
  if (got == 0) return inEnd;
  if (errno == EINTR) {
    CheckSignals();
    return inInterrupted;
  }
  return inError;
}

InputResult FillInput() {
  if (WaitForInput(STDIN_FILENO, std::nullopt) == wrInterrupted) return inInterrupted;
  return ReadInput();
}

TerminalKey NextTerminalKey() {
  while (TypeAhead.empty()) {
    const InputResult result = FillHeldBack();
    if (result != inData) return {result, {}};
  }
  const DecodedKey key = CompleteKey();
  if (key.Used == 0) return {inInterrupted, {}};
  TypeAhead.erase(0, key.Used);
  return {inData, key.Decoded};
}

void BreakKey() {
  FlushTypedAhead();
  RunError(reBreak);
}

void TerminalSuspend() {
  if (!CanSuspend()) return;
  FlushTypedAhead();
  SuspendProgram(true);
  CheckSignals();
}

bool TerminalKeyEndsWait() {
  const TerminalKey key = NextTerminalKey();
  if (key.Result == inInterrupted) return false;
  if (key.Result != inData) return true;
  if (key.Decoded.Kind == kyBreak) BreakKey();
  if (key.Decoded.Kind != kySuspend) return true;
  TerminalSuspend();
  return false;
}
