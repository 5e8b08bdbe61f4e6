// The choice of the presenter that shows the plot screen.
#include "platform/display/screens.h"

#include "platform/display.h"
#include "platform/display/sdl_presenter.h"

namespace {

// A screen this build cannot reach: never opens, so detection finds no adapter.
bool NeverOpen() { return false; }
void NoMode(int, int, int, int) {}
void Nothing() {}
void NoPresent(const FrameView&, int, int) {}
WaitOutcome NoWait(int, int) { return woTimeout; }

const Presenter AbsentPresenter = {NeverOpen, NoMode, Nothing, Nothing, Nothing, NoPresent, NoWait};

}  // namespace

void ChooseScreen(ScreenChoice choice) {
  switch (choice) {
    case scAuto:
    case scWindow: ActivePresenter = &SdlPresenter; break;
    case scKitty:
    case scSixel: ActivePresenter = &AbsentPresenter; break;
  }
}
