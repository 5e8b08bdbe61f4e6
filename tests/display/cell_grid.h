// SPDX-License-Identifier: MIT
// A text screen as a grid of cells, for comparing with reviewed text goldens: the
// characters row by row, then an empty line, then each cell's colour (the palette
// index, 0-9 a-f, of a character's colour; "." a blank on black, " " a blank in the
// terminal's own background, "?" a colour outside the palette).
#pragma once

#include <string>

#include "tests/fuzz/model_terminal.h"

std::string CellGrid(const TermModel& screen);

// The palette index (0..15) a colour the model kept stands for; -1 for the default,
// -2 for one that is none of the 16.
int PaletteIndexOf(int colour);
