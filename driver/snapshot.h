// SPDX-License-Identifier: MIT
// The plot screen of one function as it stands after the whole sweep, drawn by the
// program's own plot screen and curve tracer on the headless presenter.
#pragma once

#include <cstdint>
#include <string_view>

#include "driver/pass.h"

struct Snapshot {
  bool Accepted = false;          // false: the function was refused (stSyntax)
  FinishedPlot Plot;              // the finished plot screen of an accepted function
};

// Runs one pass of the prompt loop (PlotPass) for function at zoom on the given adapter
// family, with the console detached (InitDetachedConsole): graphics, the plot screen,
// the sweep, no pause and no key wait. Graphics are shut down again afterwards.
Snapshot DrawSnapshot(std::string_view function, int16_t zoom, int16_t adapter);
