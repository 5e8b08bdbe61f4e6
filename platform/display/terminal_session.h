// SPDX-License-Identifier: MIT
// What the terminal presenters share about the terminal they draw on: whether standard
// input and output are one terminal, and its answers to the probe, asked once a run.
#pragma once

#include "platform/display/terminal_probe.h"

// Standard input and output are the same terminal.
bool OnOneTerminal();

// The terminal's answers: asked the first time, then kept until forgotten.
const TerminalAbilities& AskedTerminal();

// The next AskedTerminal asks again (tests change terminals).
void ForgetAskedTerminal();
