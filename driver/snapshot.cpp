// SPDX-License-Identifier: MIT
// One plot screen drawn without a user: a pass of the prompt loop on the headless
// presenter, with the frame kept before graphics shut down.
#include "driver/snapshot.h"

#include "common/globals.h"
#include "platform/text.h"
#include "platform/graph/library.h"
#include "plot/plot.h"

Snapshot DrawSnapshot(std::string_view function, int16_t zoom, int16_t adapter) {
  Snapshot shot;
  ActivePresenter = &HeadlessPresenter;
  SetInstalledAdapter(adapter);
  StatusCode = stOk;
  // The headless presenter always opens, and every adapter that the command line names
  // is one of the registered families: graphics always start here.
  GraphicsControl(gcInit);
  GraphicsControl(gcText);
  FunctionText = CutText(function);
  ZoomFactor = zoom;
  shot.Accepted = PlotPass(&shot.Plot);
  GraphicsControl(gcClose);
  return shot;
}
