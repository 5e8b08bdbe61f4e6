// SPDX-License-Identifier: MIT
// GraphicsControl: the one routine that changes the state of the screen, and the two
// globals with the size of the current graphics mode.
#include "common/globals.h"
#include "platform/console/console.h"
#include "platform/graph/presenter.h"
#include "platform/runtime.h"
#include "platform/graph/graph.h"
#include "plot/plot.h"

int16_t ScreenMaxX = 0;
int16_t ScreenMaxY = 0;

namespace {

void ReadScreenSize() {
  ScreenMaxX = GetMaxX();
  ScreenMaxY = GetMaxY();
}

// Run by Halt at any end while the library is up: the window goes and the terminal
// returns to its normal screen, so that the farewell is seen and stays.
void LeaveGraphicsAtExit() {
  CloseGraph();
  ConsoleCloseGraphics();
}

bool InitGraphics() {
  RegisterBGIdriver(EGAVGA);
  RegisterBGIdriver(CGA);
  RegisterBGIdriver(HERC);
  int16_t driver = Detect;
  int16_t mode = 0;
  InitGraph(driver, mode, "");
  if (GraphResult() != grOk) {
    StatusCode = stNoGraphics;
    return false;
  }
  ReadScreenSize();
  LeaveGraphicsHook = LeaveGraphicsAtExit;
  ConsoleEnterGraphics();
  return true;
}

void EnterText() {
  if (!DisplayActive()) return;                  // already text: the screen stays
  RestoreCrtMode();
  ConsoleLeaveGraphics();
}

void EnterGraphics() {
  int16_t driver = Detect;
  int16_t mode = 0;
  int16_t lowest = 0;
  int16_t highest = 0;
  DetectGraph(driver, mode);
  GetModeRange(driver, lowest, highest);
  SetGraphMode(highest);
  ReadScreenSize();
  ConsoleEnterGraphics();
}

void CloseGraphics() {
  LeaveGraphicsHook = nullptr;
  LeaveGraphicsAtExit();
}

}  // namespace

bool GraphicsControl(uint8_t command) {
  switch (command) {
    case gcInit: return InitGraphics();
    case gcText: EnterText(); break;
    case gcGraph: EnterGraphics(); break;
    case gcClose: CloseGraphics(); break;
    default: break;
  }
  return false;
}
