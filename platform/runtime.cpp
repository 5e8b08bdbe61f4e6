// The run time: the exit-procedure slot, Halt, run-time errors and the signals.
#include "platform/runtime.h"

#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <new>
#include <string>

#include "platform/console.h"

ExitProcedure ExitProc = nullptr;
void (*LeaveGraphicsHook)() = nullptr;

namespace {

volatile std::sig_atomic_t PendingBreak = 0;

void RecordBreak(int) { PendingBreak = 1; }

void OutOfMemory() { RunError(reOutOfMemory); }

}  // namespace

void InitRunTime() {
  std::set_new_handler(OutOfMemory);
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGINT, RecordBreak);
}

void Halt(int code) {
  if (LeaveGraphicsHook != nullptr) {
    void (*hook)() = LeaveGraphicsHook;
    LeaveGraphicsHook = nullptr;
    hook();
  }
  ExitProcedure procedure = ExitProc;
  ExitProc = nullptr;
  if (procedure != nullptr) procedure();
  RestoreConsole();
  std::_Exit(code);
}

void RunError(int number) {
  std::string line = "Runtime error " + std::to_string(number) + "\n";
  [[maybe_unused]] ssize_t written = write(STDERR_FILENO, line.data(), line.size());
  Halt(number);
}

void CheckSignals() {
  if (PendingBreak) {
    PendingBreak = 0;
    RunError(reBreak);
  }
}
