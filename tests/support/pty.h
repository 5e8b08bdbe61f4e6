// SPDX-License-Identifier: MIT
// Programs on a terminal of their own: each child runs on a new pseudo-terminal (its
// controlling terminal, standard input, output and error), the test holds the master
// side, writes the keys and reads every byte the terminal shows, for several children at
// once so that none blocks on a full terminal while another is waited on.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "support/process.h"

struct PtyChild {
  pid_t Pid = -1;
  int Master = -1;            // -1 once the terminal is closed (the child and its own gone)
  std::string Output;         // every byte the terminal was sent, echo included
  std::string Pending;        // keys not written yet
  bool Reaped = false;
  int WaitStatus = 0;
};

// Starts the program of options (Arguments, Environment; OutputKind is ignored) on a new
// terminal of 100x30 cells with the kernel's default settings. False if it failed.
bool StartInPty(PtyChild& child, const ChildOptions& options);

// Writes the pending keys and reads the output of all children until done() holds or
// timeoutMs passed; true when it held.
bool PumpPtys(const std::vector<PtyChild*>& children, const std::function<bool()>& done, int timeoutMs);

// Queues keys and pumps until the child has shown text count times in all.
bool SendAndWait(PtyChild& child, std::string_view keys, std::string_view text, int count,
                 int timeoutMs = 5000);

// Pumps until the child's terminal is in raw mode (no line editing of its own, as while
// the program reads a key or an edited line), at most timeoutMs; true when it is. Keys
// sent before would be echoed by the terminal itself.
bool WaitForRawMode(PtyChild& child, int timeoutMs = 2000);

// Pumps until every child's terminal closed, then reaps them; a child still there after
// timeoutMs is killed. The exit codes, -1 for a child that did not exit by itself.
std::vector<int> FinishPtys(const std::vector<PtyChild*>& children, int timeoutMs = 10000);

// Kills the child and what it started on its terminal, reaps it, closes the terminal.
// Safe to call twice.
void KillPty(PtyChild& child);
