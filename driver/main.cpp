// SPDX-License-Identifier: MIT
// Main: brings graphics up, shows the banner and runs the prompt loop.
#include "driver/driver.h"
#include "driver/pass.h"
#include "common/globals.h"
#include "platform/console/console.h"
#include "platform/runtime.h"
#include "plot/plot.h"

namespace {

// One pass for an entered function: its plot, or why it was refused.
void PlotOrReport() {
  if (PlotPass()) return;
  ReportError(StatusCode);
  ConsoleWriteLn();
}

}  // namespace

void Main() {
  StatusCode = stOk;
  ExitProc = Farewell;
  if (!GraphicsControl(gcInit)) {
    ReportError(StatusCode);
    Halt(0);
  }
  GraphicsControl(gcText);
  ShowBanner();
  ConsoleWriteLn("* Hardware grafico disponibile");
  ConsoleWriteLn();
  while (ReadFunction()) PlotOrReport();
  GraphicsControl(gcClose);
  Halt(0);
}
