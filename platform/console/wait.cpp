// SPDX-License-Identifier: MIT
// The pause and the key wait. While the window is the screen they wait in the window's
// own event wait, so its keys and its close button are seen at once, and on a terminal
// they watch its input too, so that the break key typed there acts at once. The end of a
// pause is the presenter's to say: a headless presenter counts pauses and never sleeps.
// Pauses that follow one another keep time against absolute deadlines, each the one
// before plus its length, so the time spent drawing and presenting between them, and
// every late wake-up, is not added to a sweep.
#include <unistd.h>

#include <chrono>
#include <optional>

#include "platform/console/console.h"
#include "platform/console/input.h"
#include "platform/console/output.h"
#include "platform/console/pacing.h"
#include "platform/console/replies.h"
#include "platform/console/tty.h"
#include "platform/console/wait.h"
#include "platform/graph/presenter.h"
#include "platform/runtime.h"

namespace {

using Clock = PaceClock;

// Keys pressed in the window and not read yet; dropped when the window hides.
int PendingWindowKeys = 0;

// The deadline of the last pause; none after a key wait or a change of screen, which
// break the rhythm of a sweep.
std::optional<Clock::time_point> LastDeadline;

Clock::time_point PauseDeadline(int milliseconds) {
  LastDeadline = NextDeadline(LastDeadline, Clock::now(), std::chrono::milliseconds(milliseconds));
  return *LastDeadline;
}

// Acts on a window event of a wait; true when it ends the wait (a close, or a key when
// one is wanted). A break in the window is the break key.
bool TakeWindowEvent(WaitOutcome outcome, bool keyWanted) {
  switch (outcome) {
    case woKey:
      if (keyWanted) return true;
      ++PendingWindowKeys;
      return false;
    case woBreak:
      BreakKey();
    case woClosed:
      WindowClosed = true;
      return true;
    default:
      return false;
  }
}

// The presenter's wait, with the signals acted on before and after it. While it waits
// the handlers act on SIGTERM, SIGHUP and SIGTSTP themselves.
WaitOutcome WaitInWindow(int timeoutMs, int inputFd) {
  for (;;) {
    SetWindowWaiting(true);
    if (!SignalPending()) break;
    SetWindowWaiting(false);
    CheckSignals();
  }
  const WaitOutcome outcome = ActivePresenter->Wait(timeoutMs, inputFd);
  SetWindowWaiting(false);
  CheckSignals();
  return outcome;
}

// The break and suspend keys among the bytes typed from `from` on act at once; the
// suspend key is taken out, everything else stays for the next read (unless the suspend
// key drops it, as the terminal's own would).
void ActOnControlBytes(size_t from) {
  const ControlChars& controls = Stdio.Controls;
  for (size_t at = from; at < TypeAhead.size();) {
    const auto byte = static_cast<unsigned char>(TypeAhead[at]);
    if (controls.Break != 0 && byte == controls.Break) BreakKey();
    if (controls.Suspend == 0 || byte != controls.Suspend) {
      ++at;
      continue;
    }
    TypeAhead.erase(at, 1);
    TerminalSuspend();
  }
}

// Reads what was typed in the terminal during a pause. False when its input has ended:
// it is not watched for the rest of the pause.
bool KeepTypedAhead() {
  const size_t from = TypeAhead.size();
  const InputResult result = ReadInput();
  if (result == inData) ActOnControlBytes(from);
  return result == inData || result == inInterrupted;
}

// A pause while the window is the screen: shown first, then waited on.
void WindowDelay(int milliseconds) {
  DisplayPresent();
  const Clock::time_point end = PauseDeadline(milliseconds);
  bool watchInput = Stdio.InputIsTerminal;
  for (;;) {
    const int left = MillisecondsLeft(end);
    const WaitOutcome outcome = WaitInWindow(left, watchInput ? STDIN_FILENO : -1);
    if (outcome == woInput) {
      watchInput = KeepTypedAhead();
      continue;
    }
    if (outcome == woTimeout || TakeWindowEvent(outcome, false)) return;
  }
}

// One key of standard input for the key wait: a terminal key, or one byte of a pipe.
bool InputKeyEndsWait() {
  if (Stdio.InputIsTerminal) return TerminalKeyEndsWait();
  if (TypeAhead.empty()) {
    const InputResult result = ReadInput();
    if (result == inInterrupted) return false;
    if (result != inData) return true;
  }
  TypeAhead.erase(0, 1);
  return true;
}

}  // namespace

void WindowReadKey() {
  LastDeadline.reset();
  DisplayPresent();
  if (PendingWindowKeys > 0) {
    --PendingWindowKeys;
    return;
  }
  while (!WindowClosed) {
    if (!TypeAhead.empty()) {
      if (InputKeyEndsWait()) return;
      continue;
    }
    const int held = ReplyHoldLeftMs();
    const WaitOutcome outcome = WaitInWindow(held, STDIN_FILENO);
    if (outcome == woInput) {
      if (InputKeyEndsWait()) return;
      continue;
    }
    if (outcome == woTimeout && held >= 0) EndHeldReply(TypeAhead);
    if (TakeWindowEvent(outcome, true)) return;
  }
}

void DropWindowKeys() {
  PendingWindowKeys = 0;
  LastDeadline.reset();
}

void ConsoleDelay(int milliseconds) {
  CheckSignals();
  if (ConsoleDetached) return;
  if (DisplayActive()) {
    WindowDelay(milliseconds);
    return;
  }
  const Clock::time_point end = PauseDeadline(milliseconds);
  while (WaitForInput(-1, end) == wrInterrupted) {
  }
}
