// One plot screen drawn without a user: the same routines as a pass of the prompt
// loop, on the headless presenter, with the frame kept before graphics shut down.
#include "driver/snapshot.h"

#include <algorithm>

#include "common/globals.h"
#include "expr/tokens.h"
#include "platform/text.h"
#include "platform/graph/library.h"
#include "plot/plot.h"

namespace {

void KeepFrame(Snapshot& shot) {
  const FrameView frame = GraphFrame();
  shot.Kept.assign(frame.Pixels, frame.Pixels + static_cast<size_t>(frame.Width) * frame.Height);
  shot.Frame = frame;
  shot.Frame.Pixels = shot.Kept.data();
}

}  // namespace

Snapshot DrawSnapshot(std::string_view function, int16_t zoom, int16_t adapter) {
  Snapshot shot;
  ActivePresenter = &HeadlessPresenter;
  SetInstalledAdapter(adapter);
  StatusCode = stOk;
  if (!GraphicsControl(gcInit)) return shot;
  shot.GraphicsStarted = true;
  GraphicsControl(gcText);
  FunctionText = CutText(function);
  ZoomFactor = zoom;
  shot.Accepted = Tokenize(FunctionText);
  if (shot.Accepted) {
    GraphicsControl(gcGraph);
    PlotFunction();
    KeepFrame(shot);
  }
  GraphicsControl(gcText);
  GraphicsControl(gcClose);
  return shot;
}
