// SPDX-License-Identifier: MIT
// The terminal shared by the image and text-cell presenters: one probe a run, so that
// auto mode, which tries images first, asks it only once, and the one wait of both.
#include "platform/display/terminal_session.h"

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/console/console.h"
#include "platform/console/wait_for.h"
#include "platform/display/terminal_size.h"

namespace {

bool Probed = false;
TerminalAbilities Abilities;

}  // namespace

bool OnOneTerminal() {
  struct stat input{};
  struct stat output{};
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) return false;
  if (fstat(STDIN_FILENO, &input) != 0 || fstat(STDOUT_FILENO, &output) != 0) return false;
  return input.st_rdev == output.st_rdev;
}

const TerminalAbilities& AskedTerminal() {
  if (!Probed) {
    Abilities = ProbeTerminal();
    Probed = true;
  }
  return Abilities;
}

void ForgetAskedTerminal() { Probed = false; }

WaitOutcome WaitOnTerminal(int timeoutMs, int inputFd, unsigned long& resumes, bool shown,
                           void (*redraw)()) {
  const WaitDeadline end = DeadlineIn(timeoutMs);
  for (;;) {
    const bool resumed = ConsoleResumeCount() != resumes;
    resumes = ConsoleResumeCount();
    if ((TakeResize() || resumed) && shown) redraw();
    pollfd watched{inputFd, POLLIN, 0};
    const WaitEnd waited = WaitFor({&watched, 1}, {end, true, ResizesTaken()});
    if (waited == weReady) return woInput;
    if (waited != weResize) return woTimeout;
  }
}
