// SPDX-License-Identifier: MIT
// The choice of the presenter that shows the plot screen. In auto mode the window is
// tried first, then the terminal's own images, then its text cells; the first that opens stays the screen
// for the rest of the run.
#include "platform/display/screens.h"

#include "platform/graph/presenter.h"
#include "platform/display/sdl_presenter.h"
#include "platform/display/image_presenter.h"
#include "platform/display/text_cells_presenter.h"

namespace {

const Presenter* Chosen = nullptr;     // auto mode: the screen that opened first

bool OpenFirst() {
  if (Chosen) return Chosen->Open();
  for (const Presenter* candidate : {&SdlPresenter, &TerminalImagePresenter, &TextCellPresenter}) {
    if (!candidate->Open()) continue;
    Chosen = candidate;
    return true;
  }
  return false;
}

void ChosenMode(int width, int height, int aspectWidth, int aspectHeight) {
  if (Chosen) Chosen->SetMode(width, height, aspectWidth, aspectHeight);
}

void ChosenShow() {
  if (Chosen) Chosen->Show();
}

void ChosenHide() {
  if (Chosen) Chosen->Hide();
}

void ChosenClose() {
  if (Chosen) Chosen->Close();
}

void ChosenPresent(const FrameView& frame, const FrameChanges& changes) {
  if (Chosen) Chosen->Present(frame, changes);
}

WaitOutcome ChosenWait(int timeoutMs, int inputFd) {
  return Chosen ? Chosen->Wait(timeoutMs, inputFd) : woTimeout;
}

const Presenter AutoPresenter = {OpenFirst,  ChosenMode,    ChosenShow, ChosenHide,
                                 ChosenClose, ChosenPresent, ChosenWait};

}  // namespace

void ChooseScreen(ScreenChoice choice) {
  Chosen = nullptr;
  WantTerminalProtocol(choice == scKitty ? ipKitty : choice == scSixel ? ipSixel : ipAny);
  switch (choice) {
    case scAuto: ActivePresenter = &AutoPresenter; break;
    case scWindow: ActivePresenter = &SdlPresenter; break;
    case scKitty: case scSixel: ActivePresenter = &TerminalImagePresenter; break;
    case scText: ActivePresenter = &TextCellPresenter; break;
  }
}
