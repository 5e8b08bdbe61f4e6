// SPDX-License-Identifier: MIT
// One pass of the program: the token list, the plot screen with its curve, text again.
#include "driver/pass.h"

#include "common/globals.h"
#include "expr/tokens.h"
#include "platform/graph/library.h"
#include "plot/plot.h"

namespace {

void KeepFrame(FinishedPlot& finished) {
  const FrameView frame = GraphFrame();
  finished.Kept.assign(frame.Pixels, frame.Pixels + static_cast<size_t>(frame.Width) * frame.Height);
  finished.Frame = frame;
  finished.Frame.Pixels = finished.Kept.data();
}

}  // namespace

bool PlotPass(FinishedPlot* finished) {
  const bool accepted = Tokenize(FunctionText);
  if (accepted) {
    GraphicsControl(gcGraph);
    PlotFunction();
    if (finished) KeepFrame(*finished);
  }
  GraphicsControl(gcText);
  return accepted;
}
