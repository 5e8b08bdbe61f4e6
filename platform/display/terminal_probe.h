// SPDX-License-Identifier: MIT
// What the terminal can show: the question asked of it when graphics start (a kitty
// graphics query, the window-size reports where the kernel does not know the size in
// pixels, and the primary device attributes last, which every terminal answers), and
// what its replies mean.
#pragma once

#include <string>

#include "platform/console/console.h"

struct TerminalAbilities {
  bool Kitty = false;         // shows images of the kitty graphics protocol
  bool Sixel = false;         // shows sixel images
  int AreaWidth = 0;          // the text area in pixels, as it said (0: not said)
  int AreaHeight = 0;
  int CellWidth = 0;          // a character cell in pixels, as it said (0: not said)
  int CellHeight = 0;
};

// Whether a terminal of this TERM may be asked at all: not when TERM is unset, empty
// or "dumb" (a terminal without control sequences would print the question).
bool TerminalMayBeAsked(const char* term);

// The question: one string, written at once. sizeReports: ask for the text area and
// cell size in pixels too.
std::string ProbeQuery(bool multiplexer, bool sizeReports);

// The replies' meaning. Sixel only where the attributes hold 4 as a whole parameter.
TerminalAbilities AbilitiesFrom(const TerminalReplies& replies, bool multiplexer);

// Asks the terminal on standard input and output (about 2 s at most, for a
// terminal that answers nothing).
TerminalAbilities ProbeTerminal();
