// SPDX-License-Identifier: MIT
// One pass of the program for a function: from FunctionText and ZoomFactor to the
// finished plot screen, and back to text. The prompt loop and --png both run it.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/graph/presenter.h"

// A copy of the plot screen as it stood when its sweep was done.
struct FinishedPlot {
  FrameView Frame;                // Pixels point into Kept
  std::vector<uint8_t> Kept;
};

// Tokenizes FunctionText; when it is accepted, graphics on, PlotFunction (the plot
// screen, the curve at ZoomFactor, the key wait, the release of the token list), a copy
// of the finished screen into *finished when one is asked for. Every pass ends with the
// text screen. False when the text was refused: StatusCode holds stSyntax, and the
// screen never left text mode, so a report written after the pass stands where it did.
bool PlotPass(FinishedPlot* finished = nullptr);
