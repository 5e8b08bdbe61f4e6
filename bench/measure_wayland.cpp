// SPDX-License-Identifier: MIT
// The window on Wayland against the window on X11, in one run: at window scales 1 and 3
// the real program in a pty of its own, once under a private headless Weston (pixman,
// the tests' seat) and once under a private Xvfb. For each, the program's CPU per sweep
// step and its peak memory; under Weston also the compositor's CPU per step, set against
// what SDL's Wayland window costs it: measured in the same run when TALVIR_SDL_WAYLAND
// names a build whose window on Wayland is SDL's (an earlier one), else the figures
// measured so before the window of our own (1.30 ms and 8.09 ms a step at scales 1 and 3).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "bench/measure.h"
#include "tests/support/pty.h"
#include "tests/support/weston.h"

namespace {

constexpr const char* FunctionPrompt = "Inserire la funzione da disegnare";
constexpr const char* ZoomPrompt = "Inserire il fattore di zoom";
constexpr const char* Title = "TALVIR";
constexpr int TimeoutMs = 10000;
constexpr int SettleMs = 1000;          // after the window shows, before counting steps
constexpr int CountedMs = 3000;         // 30 sweep steps
constexpr double StepMs = 100;

struct WaylandFigures {
  double StepCpuUs = -1;
  double CompositorStepUs = -1;
  double PeakMiB = -1;
};

std::string Figure(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// One plot of sin(x) at zoom 50 in the window on a headless Weston whose output holds
// the picture at the scale; ended after the counted steps.
bool MeasureWaylandAt(const std::string& program, int scale, WaylandFigures& figures) {
  WestonServer weston;
  if (!StartWeston(weston, true, 800 * scale, 600 * scale)) return false;
  PtyChild child;
  WestonWindow window;
  bool ok = StartInPty(child, {{program}, EnvironmentForWeston(weston)}) &&
            SendAndWait(child, "", FunctionPrompt, 1, TimeoutMs) &&
            SendAndWait(child, "sin(x)\r", ZoomPrompt, 1, TimeoutMs);
  child.Pending += "50\r";
  ok = ok && PumpPtys({&child}, [&] { return child.Pending.empty(); }, TimeoutMs) &&
       WaitForWestonWindow(weston, Title, true, window, TimeoutMs);
  std::this_thread::sleep_for(std::chrono::milliseconds(SettleMs));
  const double clientStart = ProcessCpuNs(child.Pid);
  const double compositorStart = ProcessCpuNs(weston.Weston.Pid);
  std::this_thread::sleep_for(std::chrono::milliseconds(CountedMs));
  const double steps = CountedMs / StepMs;
  figures.StepCpuUs = (ProcessCpuNs(child.Pid) - clientStart) / 1e3 / steps;
  figures.CompositorStepUs = (ProcessCpuNs(weston.Weston.Pid) - compositorStart) / 1e3 / steps;
  figures.PeakMiB = PeakResidentMiB(child.Pid);
  ok = ok && window.Width == 640 * scale;
  KillPty(child);
  StopWeston(weston);
  return ok;
}

std::string Ratio(double value, double base, const char* of) {
  return base > 0 ? Figure(" (%.2f x ", value / base) + of + ")" : "";
}

// What SDL's Wayland window costs the compositor a step at the scale: measured with the
// build TALVIR_SDL_WAYLAND names, or the figure measured so before.
double SdlCompositorUs(int scale) {
  const char* sdlBuild = std::getenv("TALVIR_SDL_WAYLAND");
  if (!sdlBuild || !*sdlBuild) return scale == 1 ? 1300 : 8090;
  WaylandFigures sdl;
  if (!MeasureWaylandAt(sdlBuild, scale, sdl)) return -1;
  Report("SDL's Wayland window" + std::string(" at scale ") + std::to_string(scale),
         Figure("%.0f us a step", sdl.StepCpuUs) + Figure(", compositor %.0f us", sdl.CompositorStepUs) +
             Figure(", %.1f MiB", sdl.PeakMiB));
  return sdl.CompositorStepUs;
}

}  // namespace

bool MeasureWayland() {
  bool ok = true;
  for (int scale : {1, 3}) {
    WaylandFigures wayland;
    double x11StepUs = -1, x11PeakMiB = -1;
    if (!MeasureWaylandAt(TALVIR_PROGRAM, scale, wayland) ||
        !MeasureX11WindowAt(scale, x11StepUs, x11PeakMiB)) {
      std::fprintf(stderr, "the plot on Wayland or X11 at scale %d did not run as expected\n", scale);
      ok = false;
      continue;
    }
    const double sdlCompositorUs = SdlCompositorUs(scale);
    const std::string at = " at scale " + std::to_string(scale);
    Report("Wayland: CPU per sweep step" + at, Figure("%.0f us", wayland.StepCpuUs) +
                                                    Ratio(wayland.StepCpuUs, x11StepUs, "X11's") +
                                                    Figure(", X11 window %.0f us", x11StepUs));
    Report("Wayland: compositor per step" + at,
           Figure("%.0f us", wayland.CompositorStepUs) +
               Ratio(wayland.CompositorStepUs, sdlCompositorUs, "SDL's window's") +
               Figure(", SDL's window %.0f us", sdlCompositorUs));
    Report("Wayland: peak memory (VmHWM)" + at, Figure("%.1f MiB", wayland.PeakMiB) +
                                                     Ratio(wayland.PeakMiB, x11PeakMiB, "X11's") +
                                                     Figure(", X11 window %.1f MiB", x11PeakMiB));
  }
  return ok;
}
