// SPDX-License-Identifier: MIT
// The real program under a private Xvfb, as a user runs it: how long from its start to
// the first prompt and to a shown window, and over a whole plot of sin(x) at zoom 50 the
// share of a core it takes during the sweep, its peak memory, and the time from the key
// in the window to the next prompt.
#include <poll.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <thread>

#include "bench/map_watch.h"
#include "bench/measure.h"
#include "tests/support/png.h"
#include "tests/support/process.h"
#include "tests/support/xvfb.h"

// Last: Xlib's macros must not meet the headers above.
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace {

constexpr const char* FunctionPrompt = "Inserire la funzione da disegnare [invio per uscire]: ";
constexpr int PromptTimeoutMs = 10000;
constexpr int SweepTimeoutMs = 150000;
constexpr int ShotIntervalMs = 20;
constexpr double IdealShownToLastColumnS = 63.8;   // 638 pauses of 100 ms
constexpr int LastPauseMs = 250;                   // the last pause and a margin

std::string Format(const char* format, double a, double b = 0, double c = 0) {
  char text[160];
  std::snprintf(text, sizeof text, format, a, b, c);
  return text;
}

// A press of the space bar delivered straight to the window, so that no helper
// program's start-up is counted.
bool PressSpace(Display* display, Window window) {
  XEvent event{};
  event.xkey.type = KeyPress;
  event.xkey.display = display;
  event.xkey.window = window;
  event.xkey.root = DefaultRootWindow(display);
  event.xkey.time = CurrentTime;
  event.xkey.same_screen = True;
  event.xkey.keycode = XKeysymToKeycode(display, XK_space);
  const bool sent = XSendEvent(display, window, True, KeyPressMask, &event) != 0;
  XFlush(display);
  return sent;
}

bool StartProgram(Child& program, const XServer& server) {
  if (StartChild(program, ChildOptions{{TALVIR_PROGRAM}, EnvironmentFor(server), coPipe}))
    return true;
  std::fprintf(stderr, "could not start %s\n", TALVIR_PROGRAM);
  return false;
}

// Waits for the function prompt to have been written count times.
bool WaitForPrompts(Child& program, int count) {
  return WaitForText(program, FunctionPrompt, count, PromptTimeoutMs);
}

// Ends the input (the farewell's key) and waits for the end; true when it ended with 0.
bool Finish(Child& program) {
  CloseInput(program);
  const ChildResult result = FinishChild(program, PromptTimeoutMs);
  return result.Finished && result.ExitCode == 0;
}

// One start: the first prompt and the window of a plot whose answers were piped at
// once; the plot is then closed and the program ended. False if either never came.
bool TimeOneStart(const XServer& server, double& promptMs, double& shownMs) {
  Display* watch = WatchMaps(server);
  Child program;
  const Clock::time_point start = Clock::now();
  bool ok = watch && StartProgram(program, server) && SendInput(program, "sin(x)\n50\n") &&
            WaitForPrompts(program, 1);
  promptMs = MsBetween(start, Clock::now());
  const Window window = ok ? WaitForMap(watch, PromptTimeoutMs) : 0;
  shownMs = MsBetween(start, Clock::now());
  ok = ok && window != 0 && RequestClose(server, std::to_string(window)) &&
       WaitForPrompts(program, 2) && SendInput(program, "\n");
  ok = Finish(program) && ok;
  if (watch) XCloseDisplay(watch);
  return ok;
}

// Takes screenshots until the window shows the whole plot; false on timeout.
bool WaitForWholePlot(const XServer& server, Window window, const RgbImage& golden) {
  const Clock::time_point end = Clock::now() + std::chrono::milliseconds(SweepTimeoutMs);
  RgbImage shot;
  while (Clock::now() < end) {
    if (TakeWindowShot(server, std::to_string(window), shot) && shot.Pixels == golden.Pixels)
      return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(ShotIntervalMs));
  }
  return false;
}

struct PlotFigures {
  double SweepS = 0;        // from the window shown to the last column shown
  double SweepCpuS = 0;     // the program's CPU time in that span
  double StartCpuS = 0;     // its CPU time up to the window shown
  double PeakMiB = 0;
  double KeyToPromptMs = 0;
};

bool TimePlot(const XServer& server, Display* watch, Child& program, PlotFigures& figures) {
  RgbImage golden;
  std::string error;
  if (!ReadPng(std::string(TALVIR_GOLDEN_DIR) + "/sin_x_zoom50.png", golden, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return false;
  }
  if (!WaitForPrompts(program, 1)) return false;
  if (!SendInput(program, "sin(x)\n50\n")) return false;
  const Window window = WaitForMap(watch, PromptTimeoutMs);
  const Clock::time_point shown = Clock::now();
  figures.StartCpuS = ProcessCpuSeconds(program.Pid);
  if (window == 0 || !WaitForWholePlot(server, window, golden)) return false;
  figures.SweepS = MsBetween(shown, Clock::now()) / 1000;
  figures.SweepCpuS = ProcessCpuSeconds(program.Pid) - figures.StartCpuS;
  figures.PeakMiB = PeakResidentMiB(program.Pid);
  // The last column shows at the start of the last pause: a key within it would wait
  // for the pause's end.
  std::this_thread::sleep_for(std::chrono::milliseconds(LastPauseMs));
  const Clock::time_point key = Clock::now();
  if (!PressSpace(watch, window) || !WaitForPrompts(program, 2)) return false;
  figures.KeyToPromptMs = MsBetween(key, Clock::now());
  return SendInput(program, "\n");
}

}  // namespace

bool MeasureStartup(int runs) {
  XServer server;
  if (!StartXvfb(server)) {
    std::fprintf(stderr, "no Xvfb\n");
    return false;
  }
  std::vector<double> prompts;
  std::vector<double> shown;
  for (int run = 0; run < runs; ++run) {
    double promptMs = 0;
    double shownMs = 0;
    if (!TimeOneStart(server, promptMs, shownMs)) break;
    prompts.push_back(promptMs);
    shown.push_back(shownMs);
  }
  StopXvfb(server);
  if (prompts.size() != static_cast<size_t>(runs)) {
    std::fprintf(stderr, "a start failed\n");
    return false;
  }
  const auto [least, most] = std::minmax_element(prompts.begin(), prompts.end());
  Report("start to first prompt",
         Format("median %.1f ms (%.1f .. %.1f)", Median(prompts), *least, *most) + " of " +
             std::to_string(runs) + " starts");
  Report("start to plot window shown", Format("median %.1f ms", Median(shown)));
  return true;
}

bool MeasureProgramPlot() {
  XServer server;
  if (!StartXvfb(server)) {
    std::fprintf(stderr, "no Xvfb\n");
    return false;
  }
  Display* watch = WatchMaps(server);
  Child program;
  PlotFigures figures;
  bool ok = watch && StartProgram(program, server) && TimePlot(server, watch, program, figures);
  ok = Finish(program) && ok;
  if (watch) XCloseDisplay(watch);
  StopXvfb(server);
  if (!ok) {
    std::fprintf(stderr, "the plot did not run as expected\n");
    return false;
  }
  const PlotFigures& f = figures;
  Report("program CPU during the sweep", Format("%.2f s in %.1f s: %.2f%% of a core", f.SweepCpuS,
                                                f.SweepS, 100 * f.SweepCpuS / f.SweepS));
  Report("program CPU up to the window", Format("%.3f s", f.StartCpuS));
  Report("program peak memory (VmHWM)", Format("%.1f MiB", f.PeakMiB));
  Report("window shown to last column",
         Format("%.2f s (ideal %.1f s, seen every %.0f ms)", f.SweepS, IdealShownToLastColumnS,
                ShotIntervalMs));
  Report("key in the window to next prompt", Format("%.1f ms", f.KeyToPromptMs));
  return true;
}
