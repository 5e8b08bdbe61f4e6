// SPDX-License-Identifier: MIT
// Resizes of the terminal on standard output: SIGWINCH counted by the one handler of
// it, so that the line being edited and the terminal presenter's picture can be drawn
// again. The one wait unblocks SIGWINCH while it sleeps, so a resize ends a wait that
// watches the count.
#pragma once

// Installs the handler when standard output is a terminal; an inherited "ignore" is left
// alone.
void InitResize();

// Installs the handler for whoever needs the resizes (the terminal presenter, also on a
// terminal the console was not started on); once installed it stays.
void WatchTerminalResizes();

// The resizes seen so far; a reader compares it with the count it last acted on.
int TerminalResizes();
