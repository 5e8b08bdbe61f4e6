// SPDX-License-Identifier: MIT
// Adapter detection: the installed adapter is VGA whenever the presenter reaches a
// display (the command line or a test may name another family); without a display
// nothing is detected.
#include "platform/graph/library.h"
#include "platform/graph/state.h"

namespace {

int16_t InstalledDriver = VGA;

int16_t HighestMode(int16_t driver) {
  int16_t lo = 0;
  int16_t hi = 0;
  GetModeRange(driver, lo, hi);
  return hi;
}

}  // namespace

void SetInstalledAdapter(int16_t driver) { InstalledDriver = driver; }

int16_t AdapterOnDisplay() { return FindFamily(InstalledDriver) ? InstalledDriver : grNotDetected; }

// Yields the detected driver and its highest mode, or grNotDetected (and that result).
// Before InitGraph the display is reached only for the question and left again.
void DetectGraph(int16_t& graphDriver, int16_t& graphMode) {
  const bool probe = !GraphLib.PresenterOpen;
  int16_t found = OpenPresenter() ? AdapterOnDisplay() : grNotDetected;
  if (probe) ClosePresenter();
  graphDriver = found;
  graphMode = found < 0 ? 0 : HighestMode(found);
  if (found < 0) GraphLib.Result = grNotDetected;
}
