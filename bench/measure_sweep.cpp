// SPDX-License-Identifier: MIT
// The real curve tracer in this process with the window as the presenter, under a
// private Xvfb: the wall time of a whole sweep of sin(x) at zoom 50 against the ideal
// (639 pauses of 100 ms) and the CPU it takes, evaluation and presents included.
#include <time.h>

#include <cstdio>
#include <string>

#include "bench/measure.h"
#include "common/globals.h"
#include "expr/tokens.h"
#include "platform/graph/presenter.h"
#include "platform/display/sdl_presenter.h"
#include "platform/graph/graph.h"
#include "plot/plot.h"
#include "tests/support/xvfb.h"

namespace {

constexpr double IdealSweepS = 63.9;

double OwnCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Graphics up in the window and the plot area laid out as the plot screen lays it out.
bool PreparePlot() {
  ActivePresenter = &SdlPresenter;
  RegisterBGIdriver(EGAVGA);
  int16_t driver = Detect;
  int16_t mode = 0;
  InitGraph(driver, mode, "");
  if (GraphResult() != grOk) return false;
  ScreenMaxX = GetMaxX();
  ScreenMaxY = GetMaxY();
  FunctionText = "sin(x)";
  ZoomFactor = 50;
  if (!Tokenize(FunctionText)) return false;
  const int16_t h = TextHeight(FunctionText) + 8;
  SetViewPort(0, h + 1, ScreenMaxX, ScreenMaxY - h - 1, ClipOn);
  DrawAxes();
  SetWriteMode(XORPut);
  return true;
}

}  // namespace

bool MeasureSweep() {
  XServer server;
  if (!StartXvfb(server)) {
    std::fprintf(stderr, "no Xvfb\n");
    return false;
  }
  UseDisplay(server);
  const bool ready = PreparePlot();
  const Clock::time_point start = Clock::now();
  const double cpuStart = OwnCpuSeconds();
  if (ready) TraceCurve();
  const double wallS = MsBetween(start, Clock::now()) / 1000;
  const double cpuS = OwnCpuSeconds() - cpuStart;
  CloseGraph();
  ActivePresenter = &HeadlessPresenter;
  StopXvfb(server);
  if (!ready) {
    std::fprintf(stderr, "no graphics in the window\n");
    return false;
  }
  char text[160];
  std::snprintf(text, sizeof text, "%.3f s (ideal %.1f s, %+.2f%%)", wallS, IdealSweepS,
                100 * (wallS - IdealSweepS) / IdealSweepS);
  Report("whole sweep, wall time", text);
  std::snprintf(text, sizeof text, "%.3f s: %.2f%% of a core", cpuS, 100 * cpuS / wallS);
  Report("whole sweep, CPU of the tracer", text);
  return true;
}
