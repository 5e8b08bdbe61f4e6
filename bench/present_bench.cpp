// SPDX-License-Identifier: MIT
// What one step of a sweep costs, at window scales 1, 2 and 3 under a private Xvfb: the
// column evaluated and drawn, presented, and the pause's wait. A sweep makes ten of
// these a second; the counters give the CPU of a step and the share of a core that
// takes, for the program and for the X server.
#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "common/globals.h"
#include "expr/tokens.h"
#include "platform/console/console.h"
#include "platform/graph/presenter.h"
#include "platform/display/sdl_presenter.h"
#include "platform/graph/library.h"
#include "platform/graph/graph.h"
#include "tests/support/xvfb.h"

namespace {

constexpr double PresentsPerSecond = 10;   // one column every 100 ms

double ProcessCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// User plus system time of another process, from /proc; 0 if unknown.
double OtherCpuSeconds(pid_t pid) {
  const std::string path = "/proc/" + std::to_string(pid) + "/stat";
  std::FILE* file = std::fopen(path.c_str(), "r");
  if (!file) return 0;
  unsigned long user = 0;
  unsigned long system = 0;
  const int got = std::fscanf(file, "%*d %*s %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu",
                              &user, &system);
  std::fclose(file);
  return got == 2 ? static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK))
                  : 0;
}

// Graphics up in the window, VGA 640 x 480, on a screen where it opens at the scale.
bool StartWindow(XServer& server, int scale) {
  if (!StartXvfb(server, 800 * scale, 600 * scale)) return false;
  UseDisplay(server);
  ActivePresenter = &SdlPresenter;
  RegisterBGIdriver(EGAVGA);
  SetInstalledAdapter(VGA);
  int16_t driver = Detect;
  int16_t mode = 0;
  InitGraph(driver, mode, "");
  if (GraphResult() != grOk) return false;
  DisplayPresent();
  return true;
}

void StopWindow(XServer& server) {
  CloseGraph();
  ActivePresenter = &HeadlessPresenter;
  StopXvfb(server);
}

// One column as the tracer makes it: sin(x) evaluated through the token list, its
// point put where it falls (the area is 480 rows high), a strip mark at the bottom.
void DrawColumn(int column) {
  const int halfWidth = 319;
  const int16_t col = static_cast<int16_t>(column % 639 - halfWidth);
  TokenNode* cursor = TokenHead;
  const Real v = EvalExpression(RealFromInt(col) / RealFromInt(50), cursor);
  int32_t p = 0;
  const bool whole = RoundToInt32(v * RealFromInt(50), p);
  StatusCode = stOk;
  if (whole && p >= -200 && p <= 200) PutPixel(halfWidth + col, 230 - p, Yellow);
  SetColor(whole ? Blue : Red);
  Line(halfWidth + col, 455, halfWidth + col, 463);
}

// A whole step of a sweep: the column evaluated and drawn, then the tracer's pause,
// which presents it and waits in the window's event wait with all its system calls.
// The pause is 1 ms here instead of 100: the CPU of a wait does not depend on its
// length, and the counters give CPU time, which the sleeping does not add to.
void BM_SweepStep(benchmark::State& state) {
  XServer server;
  if (!Tokenize("sin(x)") || !StartWindow(server, static_cast<int>(state.range(0)))) {
    state.SkipWithError("no window under Xvfb");
    StopWindow(server);
    return;
  }
  const double ownStart = ProcessCpuSeconds();
  const double serverStart = OtherCpuSeconds(server.Pid);
  int column = 0;
  for (auto _ : state) {
    DrawColumn(column++);
    ConsoleDelay(1);
  }
  const double steps = static_cast<double>(state.iterations());
  const double own = (ProcessCpuSeconds() - ownStart) / steps;
  const double serverCpu = (OtherCpuSeconds(server.Pid) - serverStart) / steps;
  state.counters["cpu_us_per_step"] = own * 1e6;
  state.counters["core_%_in_sweep"] = own * PresentsPerSecond * 100;
  state.counters["server_core_%_in_sweep"] = serverCpu * PresentsPerSecond * 100;
  StopWindow(server);
  FreeTokenList();
}

BENCHMARK(BM_SweepStep)->ArgName("scale")->Arg(1)->Arg(2)->Arg(3)
    ->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime()->UseRealTime();

}  // namespace
