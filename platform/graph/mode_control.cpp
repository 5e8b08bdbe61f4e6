// SPDX-License-Identifier: MIT
// Entering and leaving graphics: InitGraph, SetGraphMode, RestoreCrtMode, CloseGraph,
// the result code, the size of the screen, and the defaults of every new mode.
#include <string_view>

#include "platform/graph/state.h"

GraphState GraphLib;

namespace {

// The framebuffer in the size of the mode, all black, with the default settings.
void EnterMode(const ModeInfo& mode) {
  GraphLib.Mode = &mode;
  GraphLib.Width = mode.Width;
  GraphLib.Height = mode.Height;
  GraphLib.Pixels.assign(static_cast<size_t>(mode.Width) * mode.Height, 0);
  ForgetDrawnTexts();
  ResetDrawingSettings();
  PresenterEnterMode();
  GraphLib.GraphicsOn = true;
}

// Checks the driver and mode asked for (Detect: the detected adapter in its highest
// mode) and enters them. The presenter is open on entry.
int16_t EnterFirstMode(int16_t& driver, int16_t& mode) {
  if (driver == Detect) {
    driver = AdapterOnDisplay();
    if (driver < 0) return grNotDetected;
    int16_t lowest = 0;
    GetModeRange(driver, lowest, mode);
  }
  const DriverFamily* family = FindFamily(driver);
  if (!family) return grInvalidDriver;
  const ModeInfo* info = FindMode(*family, mode);
  if (!info) return grInvalidMode;
  // An unregistered driver would be looked for as a file; the program ships none.
  if (!DriverRegistered(driver)) return grFileNotFound;
  GraphLib.Family = family;
  EnterMode(*info);
  return grOk;
}

}  // namespace

void ResetDrawingSettings() {
  GraphLib.View = {0, 0, static_cast<int16_t>(GraphLib.Width - 1),
                   static_cast<int16_t>(GraphLib.Height - 1), ClipOn};
  GraphLib.Colour = GetMaxColor();
  GraphLib.WriteMode = CopyPut;
  GraphLib.Text = {DefaultFont, HorizDir, 1, LeftText, TopText};
  GraphLib.CurrentX = 0;
  GraphLib.CurrentY = 0;
}

// The path is where a driver file would be looked for; no file is ever read. On failure
// graphDriver holds the (negative) result code, as GraphResult does.
void InitGraph(int16_t& graphDriver, int16_t& graphMode, std::string_view /*pathToDriver*/) {
  if (GraphLib.Initialised) CloseGraph();
  int16_t result = OpenPresenter() ? EnterFirstMode(graphDriver, graphMode) : grNotDetected;
  if (result != grOk) {
    ClosePresenter();
    graphDriver = result;
  }
  GraphLib.Initialised = result == grOk;
  GraphLib.Result = result;
}

// The last result code; reading it resets it to grOk.
int16_t GraphResult() {
  int16_t result = GraphLib.Result;
  GraphLib.Result = grOk;
  return result;
}

// Another mode of the current driver, entered with the defaults and a black screen.
void SetGraphMode(int16_t mode) {
  if (!GraphLib.Initialised) {
    GraphLib.Result = grNoInitGraph;
    return;
  }
  const ModeInfo* info = FindMode(*GraphLib.Family, mode);
  if (!info) {
    GraphLib.Result = grInvalidMode;
    return;
  }
  EnterMode(*info);
}

// Back to text: the presenter hides; the library stays initialised.
void RestoreCrtMode() {
  if (!GraphLib.GraphicsOn) return;
  GraphLib.GraphicsOn = false;
  HidePresenter();
}

// Text mode, the presenter closed and the framebuffer released. Registrations stay.
void CloseGraph() {
  if (!GraphLib.Initialised) return;
  ClosePresenter();
  ForgetDrawnTexts();
  GraphLib = GraphState{};
}

int16_t GetMaxX() { return static_cast<int16_t>(GraphLib.Width - 1); }

int16_t GetMaxY() { return static_cast<int16_t>(GraphLib.Height - 1); }

uint16_t GetMaxColor() { return GraphLib.Mode ? GraphLib.Mode->Colours - 1 : 0; }
