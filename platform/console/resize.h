// Resizes of the terminal on standard output: SIGWINCH counted by a handler, so that the
// line being edited (and anything else drawn to the terminal's width) can be drawn again.
#pragma once

#include <signal.h>

// Installs the handler when standard output is a terminal; an inherited "ignore" is left
// alone.
void InitResize();

// The resizes seen so far; a reader compares it with the count it last acted on.
int TerminalResizes();

// Adds SIGWINCH to the blocked signals, for a wait that unblocks it only inside.
void BlockResize();
