// SPDX-License-Identifier: MIT
// The run time: the exit-procedure slot, the one way out of the program (Halt),
// run-time errors and the signals.
#pragma once

#include <signal.h>

#include <string_view>

using ExitProcedure = void (*)();

// The one exit-procedure slot, empty at start. Halt empties it and calls what it held.
extern ExitProcedure ExitProc;

// Run-time error numbers, which become the exit code.
enum RunErrorNumber : int {
  reReadFault = 100,     // a console read failed
  reWriteFault = 101,    // a console write failed
  reOutOfMemory = 203,   // the heap is exhausted
  reBreak = 255,         // the break key (Ctrl-C)
};

// Installs the new-handler and the signal handlers. Called once, before Main.
void InitRunTime();

// For a run without a user (a plot written to a file), after InitRunTime: SIGINT,
// SIGTERM and SIGHUP end the program at once, in the handler, with the signal's own
// status, after cleanup (which must be safe in a signal handler). An inherited "ignore"
// stays.
void EndSignalsAtOnce(void (*cleanup)());

// Ends the program: leaves graphics mode if it is on, empties the exit slot and calls
// the routine it held, restores the terminal and exits with code.
[[noreturn]] void Halt(int code);

// Leaves graphics mode if it is on, writes "Runtime error N" and a line end to standard
// error (so that it stays on the terminal's normal screen), then Halt(N).
[[noreturn]] void RunError(int number);

// Leaves graphics mode, writes message and a line end to standard error, then Halt(code).
[[noreturn]] void FatalError(std::string_view message, int code);

// Acts on a signal that a handler recorded: the break key ends the program with 255,
// SIGTERM and SIGHUP end it at once with the signal's own status, SIGTSTP stops it; after
// a stop the console writes its line again. Called by every console operation.
void CheckSignals();

// Set while answers wait to be saved for later runs: Halt calls it (once) after the
// terminal is restored, so that the last of them are saved as the program ends.
extern void (*SaveAnswersHook)();

// Set by the plot's graphics control from the start of graphics until they are closed
// (in text mode between plots too): run once at any end of the program, it closes the
// graphics and returns the terminal to its normal screen, so that the farewell is seen.
extern void (*LeaveGraphicsHook)();

// What the run time does to the terminal on an end, a stop and a continue, set by the
// console when it takes the terminal over: the run time sits below the console and
// reaches it only through these. Each may run in a signal handler, but Drain; an empty
// entry does nothing.
struct TerminalHookSet {
  void (*Restore)() = nullptr;   // back exactly as at the start, normal screen
  void (*Suspend)() = nullptr;   // as at the start while the program is stopped
  void (*Resume)() = nullptr;    // raw mode and the alternate screen again after a stop
  void (*Reapply)() = nullptr;   // raw mode again after a continue the program did not make
  void (*Redraw)() = nullptr;    // the line the cursor stood on, written again
  void (*Drain)() = nullptr;     // the terminal's replies still on their way, read off
};
extern TerminalHookSet TerminalHooks;

// For waits that no signal may slip past: blocks the signals the run time records (the
// mask before in *old, for ppoll to unblock them while it waits) and tells whether one
// is already waiting for CheckSignals.
void BlockRecordedSignals(sigset_t* old);
bool SignalPending();

// Adds the signals the run time records to set, for a wait that blocks more of them.
void AddRecordedSignals(sigset_t* set);

// Set around the window's event wait, where the program is in no code of its own that a
// handler could disturb: SIGTERM and SIGHUP end it, and SIGTSTP stops it, in the handler.
void SetWindowWaiting(bool waiting);

// True when the suspend key can stop the program: SIGTSTP was not inherited as ignored
// and a shell in the same session can resume it (a stop would otherwise be lost).
bool CanSuspend();

// Stops the program as the suspend key does (the whole process group when wholeGroup,
// as the terminal would): terminal and screen restored while stopped, raw mode and the
// alternate screen back on continue; the next CheckSignals writes the line again.
void SuspendProgram(bool wholeGroup);
