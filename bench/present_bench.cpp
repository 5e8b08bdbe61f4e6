// What one step of a sweep costs the window: a column drawn (its point and its strip
// mark) and presented, at window scales 1, 2 and 3 under a private Xvfb. A sweep makes
// ten of these a second; the counters give the share of a core that takes, for the
// program and for the X server.
#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/display.h"
#include "platform/display/sdl_presenter.h"
#include "platform/graph/library.h"
#include "plot/graph.h"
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

// One column as the tracer draws it: a point somewhere in the area, a strip mark at
// the bottom.
void DrawColumn(int column) {
  const int16_t x = static_cast<int16_t>(column % 640);
  PutPixel(x, static_cast<int16_t>(20 + column * 37 % 420), Yellow);
  SetColor(column % 3 == 0 ? Red : Blue);
  Line(x, 455, x, 463);
}

void BM_PresentOneColumn(benchmark::State& state) {
  XServer server;
  if (!StartWindow(server, static_cast<int>(state.range(0)))) {
    state.SkipWithError("no window under Xvfb");
    StopWindow(server);
    return;
  }
  const double ownStart = ProcessCpuSeconds();
  const double serverStart = OtherCpuSeconds(server.Pid);
  int column = 0;
  for (auto _ : state) {
    DrawColumn(column++);
    DisplayPresent();
  }
  const double presents = static_cast<double>(state.iterations());
  const double own = (ProcessCpuSeconds() - ownStart) / presents;
  const double serverCpu = (OtherCpuSeconds(server.Pid) - serverStart) / presents;
  state.counters["core_%_in_sweep"] = own * PresentsPerSecond * 100;
  state.counters["server_core_%_in_sweep"] = serverCpu * PresentsPerSecond * 100;
  state.counters["sweep_cpu_ms"] = own * 639 * 1000;
  StopWindow(server);
}

BENCHMARK(BM_PresentOneColumn)->ArgName("scale")->Arg(1)->Arg(2)->Arg(3)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
