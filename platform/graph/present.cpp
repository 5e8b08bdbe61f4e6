// SPDX-License-Identifier: MIT
// The library's side of the presenter: opening, hiding and closing it with the mode
// changes, and handing it the frame with what changed since the last present whenever
// the program waits. Nothing is presented per pixel.
#include "platform/graph/presenter.h"
#include "platform/graph/library.h"
#include "platform/graph/state.h"

const Presenter* ActivePresenter = &HeadlessPresenter;
bool WindowClosed = false;

namespace {

// The mode the presenter was last set to: SetMode is called again only when it changes,
// so a window keeps the size the user gave it from one plot to the next.
int PresenterWidth = 0;
int PresenterHeight = 0;

}  // namespace

bool OpenPresenter() {
  if (!GraphLib.PresenterOpen) GraphLib.PresenterOpen = ActivePresenter->Open();
  return GraphLib.PresenterOpen;
}

void ClosePresenter() {
  if (!GraphLib.PresenterOpen) return;
  ActivePresenter->Close();
  ForgetShownFrame();
  GraphLib.PresenterOpen = false;
  PresenterWidth = PresenterHeight = 0;
}

void HidePresenter() {
  ActivePresenter->Hide();
  GraphLib.Shown = false;
}

// Every entry into graphics: the whole new screen is to be presented, the window is
// shown with the first present, and a close of the previous plot is forgotten. A new
// mode starts the presenter's picture anew, black: so does the shown frame.
void PresenterEnterMode() {
  const ModeInfo& mode = *GraphLib.Mode;
  if (mode.Width != PresenterWidth || mode.Height != PresenterHeight) {
    ActivePresenter->SetMode(mode.Width, mode.Height, mode.AspectWidth, mode.AspectHeight);
    ForgetShownFrame();
    PresenterWidth = mode.Width;
    PresenterHeight = mode.Height;
  }
  GraphLib.Shown = false;
  AllRowsChanged();
  WindowClosed = false;
}

FrameView GraphFrame() {
  FrameView frame;
  if (!GraphLib.Mode) return frame;
  frame.Width = GraphLib.Width;
  frame.Height = GraphLib.Height;
  frame.Pixels = GraphLib.Pixels.data();
  frame.TwoColour = GraphLib.Mode->Colours == 2;
  frame.AspectWidth = GraphLib.Mode->AspectWidth;
  frame.AspectHeight = GraphLib.Mode->AspectHeight;
  return frame;
}

bool DisplayActive() { return GraphLib.GraphicsOn; }

// Hands over the changes first, so that a window being shown has its picture.
void DisplayPresent() {
  if (!GraphLib.GraphicsOn) return;
  if (GraphLib.DrawnAreas > 0) {
    const FrameView frame = GraphFrame();
    const std::span<const FrameArea> drawn(GraphLib.Drawn.data(), GraphLib.DrawnAreas);
    ActivePresenter->Present(frame, TakeFrameChanges(frame, drawn));
    GraphLib.DrawnAreas = 0;
  }
  if (!GraphLib.Shown) {
    ActivePresenter->Show();
    GraphLib.Shown = true;
  }
}
