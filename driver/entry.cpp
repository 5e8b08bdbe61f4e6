// The program's entry: the platform first (run time, console, the window as the
// screen), then Main, which never returns.
#include "driver/driver.h"
#include "platform/console.h"
#include "platform/display.h"
#include "platform/display/screens.h"
#include "platform/runtime.h"

int main() {
  InitRunTime();
  InitConsole();
  ChooseScreen(scAuto);
  Main();
}
