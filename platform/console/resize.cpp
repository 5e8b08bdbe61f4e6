// SPDX-License-Identifier: MIT
// The SIGWINCH handler: it only counts.
#include "platform/console/resize.h"

#include <signal.h>

#include "platform/console/tty.h"

namespace {

volatile sig_atomic_t Resizes = 0;
bool Installed = false;

void OnResize(int) { Resizes = Resizes + 1; }

}  // namespace

void InitResize() {
  if (!Stdio.OutputTakesControls) return;
  struct sigaction before {};
  sigaction(SIGWINCH, nullptr, &before);
  if (before.sa_handler == SIG_IGN) return;
  WatchTerminalResizes();
}

void WatchTerminalResizes() {
  if (Installed) return;
  struct sigaction action {};
  action.sa_handler = OnResize;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;   // a wait still ends: ppoll is never restarted
  sigaction(SIGWINCH, &action, nullptr);
  Installed = true;
}

int TerminalResizes() { return Resizes; }
