// SPDX-License-Identifier: MIT
// What the terminal presenters share about the terminal they draw on: whether standard
// input and output are one terminal, and its answers to the probe, asked once a run.
#pragma once

#include "platform/display/terminal_probe.h"
#include "platform/graph/presenter.h"

// Standard input and output are the same terminal.
bool OnOneTerminal();

// The terminal's answers: asked the first time, then kept until forgotten.
const TerminalAbilities& AskedTerminal();

// The next AskedTerminal asks again (tests change terminals).
void ForgetAskedTerminal();

// A terminal screen's wait, for input on inputFd or the time (negative: no limit). A
// resize or a stop and `fg` since the last look (`resumes` keeps the count seen) has
// the shown screen drawn anew by `redraw`; a resize ends the one wait and is caught up
// with, and a signal ends this one too, so that the caller acts on it at once.
WaitOutcome WaitOnTerminal(int timeoutMs, int inputFd, unsigned long& resumes, bool shown,
                           void (*redraw)());
