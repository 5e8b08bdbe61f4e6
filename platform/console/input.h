// SPDX-License-Identifier: MIT
// Standard input: the bytes read and not used yet (type-ahead, kept from one read to the
// next and shared by line and key reads), waits that no signal slips past, and the keys
// of a terminal.
#pragma once

#include <string>

#include "platform/console/keys.h"
#include "platform/console/pacing.h"

// Bytes read from standard input and not used yet.
extern std::string TypeAhead;

enum WaitResult : int {
  wrReady,         // input (or its end, or an error) is there to be read
  wrTimeout,
  wrInterrupted,   // a signal ended the wait and has been acted on
};

// Waits in the one wait until fd (-1: none) has input or end passes (none: no limit).
// A signal is acted on, and a resize while a line is edited draws the line again: both
// end the wait with wrInterrupted.
WaitResult WaitForInput(int fd, WaitDeadline end);

enum InputResult : int {
  inData,          // bytes were added to TypeAhead, or a key was taken
  inEnd,           // the end of input
  inError,         // the read failed
  inInterrupted,   // a signal ended the wait and has been acted on
};

// Reads what standard input has now into TypeAhead (blocks when it has nothing).
InputResult ReadInput();

// Waits for input, then reads it into TypeAhead.
InputResult FillInput();

struct TerminalKey {
  InputResult Result = inData;
  Key Decoded;
};

// The next key from the terminal: from TypeAhead, reading as needed. The rest of an
// escape sequence is waited for a short time; what has come by then is one key.
TerminalKey NextTerminalKey();

// The break key, at the terminal or in the window: typed-ahead input goes (as the
// terminal's own break key drops it), the program ends with 255.
[[noreturn]] void BreakKey();

// The suspend key typed at the terminal: typed-ahead input goes, the program stops if it
// can be resumed, and after the continue its line is written again.
void TerminalSuspend();

// One key from the terminal for a key wait. True when the wait ends: a key, or the end
// of input or an error (the wait is not checked). The break key ends the program; the
// suspend key stops it, and the wait goes on.
bool TerminalKeyEndsWait();
