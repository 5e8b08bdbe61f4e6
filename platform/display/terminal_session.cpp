// SPDX-License-Identifier: MIT
// The terminal shared by the image and text-cell presenters: one probe a run, so that
// auto mode, which tries images first, asks it only once.
#include "platform/display/terminal_session.h"

#include <sys/stat.h>
#include <unistd.h>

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
