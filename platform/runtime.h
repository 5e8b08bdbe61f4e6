// The run time: the exit-procedure slot, the one way out of the program (Halt),
// run-time errors and the signals.
#pragma once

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

// Ends the program: leaves graphics mode if it is on, empties the exit slot and calls
// the routine it held, restores the terminal and exits with code.
[[noreturn]] void Halt(int code);

// Writes "Runtime error N" and a line end to standard error, then Halt(N).
[[noreturn]] void RunError(int number);

// Acts on a signal that a handler recorded: the break key ends the program with 255,
// SIGTERM and SIGHUP end it at once with the signal's own status. Called by every
// console operation.
void CheckSignals();

// Set by the graphics library while graphics mode is on: returns the screen to text
// mode and closes the window, so that the farewell is seen.
extern void (*LeaveGraphicsHook)();
