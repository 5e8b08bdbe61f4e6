// SPDX-License-Identifier: MIT
// The run time: the exit-procedure slot, Halt, run-time errors and the signals. Handlers
// only record, except while the program waits in the window's event loop, and in a run
// without a user, which has no console operation to look at the record: there they act
// at once, with calls that are safe in a handler (terminal settings, writes of fixed
// bytes, removing a file, signals).
#include "platform/runtime.h"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string_view>


ExitProcedure ExitProc = nullptr;
void (*LeaveGraphicsHook)() = nullptr;
void (*SaveAnswersHook)() = nullptr;
TerminalHookSet TerminalHooks;

namespace {

volatile sig_atomic_t PendingBreak = 0;
volatile sig_atomic_t PendingEnd = 0;       // the number of SIGTERM or SIGHUP
volatile sig_atomic_t PendingSuspend = 0;
volatile sig_atomic_t Resumed = 0;          // stopped and continued: the line is redrawn
volatile sig_atomic_t Stopping = 0;         // inside SuspendProgram
volatile sig_atomic_t WindowWaiting = 0;
bool SuspendIgnored = false;                // SIGTSTP was inherited as ignored
bool InExitProcedure = false;               // the farewell is running

// The signals the run time handles; their handlers run with all of them blocked.
constexpr std::array<int, 5> HandledSignals = {SIGINT, SIGTERM, SIGHUP, SIGTSTP, SIGCONT};

void OutOfMemory() { RunError(reOutOfMemory); }

void Call(void (*hook)()) {
  if (hook != nullptr) hook();
}

void SetDefaultAction(int signal) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
}

void Unblock(int signal, sigset_t* before) {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  sigprocmask(SIG_UNBLOCK, &set, before);
}

// Terminal restored, then the signal again with its default action: the process ends
// with the signal's own status. Safe in a handler.
[[noreturn]] void EndNow(int signal) {
  Call(TerminalHooks.Restore);
  SetDefaultAction(signal);
  Unblock(signal, nullptr);
  raise(signal);
  _exit(128 + signal);
}

// Leaves graphics mode, if it is on, at most once.
void LeaveGraphics() {
  if (LeaveGraphicsHook == nullptr) return;
  void (*hook)() = LeaveGraphicsHook;
  LeaveGraphicsHook = nullptr;
  hook();
}

void OnBreak(int) { PendingBreak = 1; }

void OnEnd(int signal) {
  PendingEnd = signal;
  if (WindowWaiting) EndNow(signal);
}

void OnSuspend(int) {
  const int savedErrno = errno;
  if (WindowWaiting) SuspendProgram(false);
  else PendingSuspend = 1;
  errno = savedErrno;
}

// A continue after a stop the program did not make itself (SIGSTOP, a read from the
// background): raw mode again if it was on, since the shell may have changed it.
void OnContinue(int) {
  const int savedErrno = errno;
  if (!Stopping) Call(TerminalHooks.Reapply);
  errno = savedErrno;
}

void (*volatile AtOnceCleanup)() = nullptr;

void OnEndAtOnce(int signal) {
  if (AtOnceCleanup != nullptr) AtOnceCleanup();
  EndNow(signal);
}

void Install(int signal, void (*handler)(int)) {
  struct sigaction before {};
  sigaction(signal, nullptr, &before);
  if (before.sa_handler == SIG_IGN) {        // inherited "ignore": left alone
    if (signal == SIGTSTP) SuspendIgnored = true;
    return;
  }
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  for (int handled : HandledSignals) sigaddset(&action.sa_mask, handled);
  action.sa_flags = 0;                       // no SA_RESTART: a blocked read or poll ends
  sigaction(signal, &action, nullptr);
}

}  // namespace

void InitRunTime() {
  std::set_new_handler(OutOfMemory);
  signal(SIGPIPE, SIG_IGN);
  Install(SIGINT, OnBreak);
  Install(SIGTERM, OnEnd);
  Install(SIGHUP, OnEnd);
  Install(SIGTSTP, OnSuspend);
  Install(SIGCONT, OnContinue);
}

void EndSignalsAtOnce(void (*cleanup)()) {
  AtOnceCleanup = cleanup;
  constexpr std::array<int, 3> Ending = {SIGINT, SIGTERM, SIGHUP};
  for (int signal : Ending) Install(signal, OnEndAtOnce);
}

namespace {

// The last steps of every end through Halt: the terminal's late replies read off, its
// settings back, the answers still waiting for the history file saved.
[[noreturn]] void EndProcess(int code) {
  Call(TerminalHooks.Drain);
  Call(TerminalHooks.Restore);
  void (*save)() = SaveAnswersHook;
  SaveAnswersHook = nullptr;
  if (save != nullptr) save();
  std::_Exit(code);
}

}  // namespace

void Halt(int code) {
  LeaveGraphics();
  ExitProcedure procedure = ExitProc;
  ExitProc = nullptr;
  if (procedure != nullptr) {
    InExitProcedure = true;
    procedure();
  }
  EndProcess(code);
}

// Nothing here allocates: out of memory ends the program through these too.
void RunError(int number) {
  char line[32];
  const int length = std::snprintf(line, sizeof line, "Runtime error %d", number);
  FatalError(std::string_view(line, static_cast<size_t>(length)), number);
}

// Inside the exit procedure (the break key at the farewell's key wait) the program ends
// at once and quietly: the farewell never fails.
void FatalError(std::string_view message, int code) {
  if (InExitProcedure) EndProcess(code);
  LeaveGraphics();
  [[maybe_unused]] ssize_t written = write(STDERR_FILENO, message.data(), message.size());
  written = write(STDERR_FILENO, "\n", 1);
  Halt(code);
}

void CheckSignals() {
  if (PendingEnd) {
    LeaveGraphics();
    EndNow(PendingEnd);
  }
  if (PendingBreak) {
    PendingBreak = 0;
    RunError(reBreak);
  }
  if (PendingSuspend) {
    PendingSuspend = 0;
    SuspendProgram(false);
  }
  if (Resumed) {
    Resumed = 0;
    Call(TerminalHooks.Redraw);
  }
}

void BlockRecordedSignals(sigset_t* old) {
  sigset_t set;
  sigemptyset(&set);
  AddRecordedSignals(&set);
  sigprocmask(SIG_BLOCK, &set, old);
}

void AddRecordedSignals(sigset_t* set) {
  for (int handled : HandledSignals) sigaddset(set, handled);
}

bool SignalPending() { return PendingBreak || PendingEnd || PendingSuspend || Resumed; }

void SetWindowWaiting(bool waiting) { WindowWaiting = waiting ? 1 : 0; }

bool CanSuspend() {
  if (SuspendIgnored) return false;
  const pid_t parent = getppid();
  return getsid(parent) == getsid(0) && getpgid(parent) != getpgrp();
}

void SuspendProgram(bool wholeGroup) {
  if (!CanSuspend()) return;
  Stopping = 1;
  Call(TerminalHooks.Suspend);
  struct sigaction handler {};
  sigaction(SIGTSTP, nullptr, &handler);
  SetDefaultAction(SIGTSTP);
  sigset_t before;
  Unblock(SIGTSTP, &before);
  kill(wholeGroup ? 0 : getpid(), SIGTSTP);  // stops here until continued
  sigprocmask(SIG_SETMASK, &before, nullptr);
  sigaction(SIGTSTP, &handler, nullptr);
  Call(TerminalHooks.Resume);
  Stopping = 0;
  Resumed = 1;
}
