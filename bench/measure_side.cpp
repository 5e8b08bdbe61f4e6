// SPDX-License-Identifier: MIT
// TALVIR and gnuplot side by side, each in a pseudo-terminal of its own on an Xvfb of
// its own: the start to the first prompt, and at window scales 1 to 3 the time from the
// Enter of the zoom answer to the first drawn frame, the CPU of one sweep step and the
// peak memory (gnuplot: after `plot sin(x)`, with its x11 terminal's helper).
#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "bench/map_watch.h"
#include "bench/measure.h"
#include "tests/support/process.h"
#include "tests/support/pty.h"
#include "tests/support/xvfb.h"

// Last: Xlib's macros must not meet the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

constexpr const char* FunctionPrompt = "Inserire la funzione da disegnare";
constexpr const char* ZoomPrompt = "Inserire il fattore di zoom";
constexpr const char* GnuplotPrompt = "gnuplot> ";
constexpr int TimeoutMs = 10000;
constexpr int SettleMs = 1000;          // after the first frame, before counting steps
constexpr int CountedMs = 3000;         // 30 sweep steps
constexpr double StepMs = 100;

// The program measured: TALVIR_PROGRAM, or another build named by TALVIR_MEASURED (to
// compare with an earlier one).
std::string Program() {
  const char* other = std::getenv("TALVIR_MEASURED");
  return other && *other ? other : TALVIR_PROGRAM;
}

// CPU time of all the threads of a live process, in ns, from the scheduler's counters
// (the clock ticks of /proc/PID/stat are too coarse for a sweep step); -1 if unknown.
double CpuNs(pid_t pid) {
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  double total = 0;
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
    std::FILE* file = std::fopen((task.path() / "schedstat").c_str(), "r");
    if (!file) continue;
    unsigned long long ns = 0;
    if (std::fscanf(file, "%llu", &ns) == 1) total += static_cast<double>(ns);
    std::fclose(file);
  }
  return error ? -1 : total;
}

// Writes the keys to the terminal at once: the moment they are typed is measured.
bool TypeNow(PtyChild& child, std::string_view keys) {
  child.Pending += keys;
  return PumpPtys({&child}, [&] { return child.Pending.empty(); }, TimeoutMs);
}

std::vector<std::string> GnuplotEnvironment(const XServer& server) {
  return WithVariable(EnvironmentFor(server), "GNUTERM", "x11");
}

// The window shows a drawn picture: a column through its left quarter crosses the
// caption boxes and the axis, so it has lit pixels; an undrawn one is all black.
bool ShowsPicture(Display* display, Window window) {
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(display, window, &attributes) || attributes.height <= 0) return false;
  XImage* image = XGetImage(display, window, attributes.width / 4, 0, 1,
                            static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  if (!image) return false;
  int lit = 0;
  for (int y = 0; y < attributes.height; ++y) lit += (XGetPixel(image, 0, y) & 0xFFFFFF) != 0;
  XDestroyImage(image);
  return lit >= 3;
}

bool WaitForPicture(Display* display, Window window, int timeoutMs) {
  const Clock::time_point end = Clock::now() + std::chrono::milliseconds(timeoutMs);
  while (Clock::now() < end) {
    if (ShowsPicture(display, window)) return true;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return false;
}

double StartToText(const XServer& server, const std::vector<std::string>& arguments,
                   const std::vector<std::string>& environment, const char* text) {
  PtyChild child;
  const Clock::time_point start = Clock::now();
  const bool ok = StartInPty(child, {arguments, environment}) &&
                  SendAndWait(child, "", text, 1, TimeoutMs);
  const double ms = MsBetween(start, Clock::now());
  KillPty(child);
  (void)server;
  return ok ? ms : -1;
}

std::string Figure(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

void SideBySide(const std::string& name, double talvir, double gnuplot, const char* unit) {
  std::string line = Figure("%.1f ", talvir) + unit;
  if (gnuplot > 0) {
    line += ", gnuplot " + Figure("%.1f ", gnuplot) + unit;
    line += ": " + Figure("%.2f x gnuplot's", talvir / gnuplot);
  }
  Report(name, line);
}

// The CPU that one bare wake-up from a 100 ms timed wait costs this process, as the
// scheduler counts it: the floor under any sweep step on this machine.
double BareWakeUpUs() {
  constexpr int wakeUps = 20;
  const double start = CpuNs(getpid());
  for (int i = 0; i < wakeUps; ++i) {
    timespec pause{0, static_cast<long>(StepMs * 1e6)};
    ppoll(nullptr, 0, &pause, nullptr);
  }
  return (CpuNs(getpid()) - start) / 1e3 / wakeUps;
}

struct ScaleFigures {
  double EnterToFrameMs = -1;
  double StepCpuUs = -1;
  double PeakMiB = -1;
};

// One plot of sin(x) at zoom 50 in the window at the scale; closed after the counted
// steps.
bool MeasureTalvirAt(int scale, ScaleFigures& figures) {
  XServer server;
  if (!StartXvfb(server, 800 * scale, 600 * scale)) return false;
  Display* watch = WatchMaps(server);
  PtyChild child;
  bool ok = watch && StartInPty(child, {{Program()}, EnvironmentFor(server)}) &&
            SendAndWait(child, "", FunctionPrompt, 1, TimeoutMs) &&
            SendAndWait(child, "sin(x)\r", ZoomPrompt, 1, TimeoutMs);
  const Clock::time_point enter = Clock::now();
  ok = ok && TypeNow(child, "50\r");
  const Window window = ok ? WaitForMap(watch, TimeoutMs) : 0;
  ok = window != 0 && WaitForPicture(watch, window, TimeoutMs);
  figures.EnterToFrameMs = MsBetween(enter, Clock::now());
  std::this_thread::sleep_for(std::chrono::milliseconds(SettleMs));
  const double cpuStart = CpuNs(child.Pid);
  std::this_thread::sleep_for(std::chrono::milliseconds(CountedMs));
  figures.StepCpuUs = (CpuNs(child.Pid) - cpuStart) / 1e3 / (CountedMs / StepMs);
  figures.PeakMiB = PeakResidentMiB(child.Pid);
  ok = ok && RequestClose(server, std::to_string(window)) &&
       SendAndWait(child, "", FunctionPrompt, 2, TimeoutMs);
  KillPty(child);
  if (watch) XCloseDisplay(watch);
  StopXvfb(server);
  return ok;
}

// gnuplot's peak memory with its plot window up: gnuplot and its x11 helper.
bool MeasureGnuplotAt(int scale, double& gnuplotMiB, double& helperMiB) {
  XServer server;
  if (!StartXvfb(server, 800 * scale, 600 * scale)) return false;
  Display* watch = WatchMaps(server);
  PtyChild child;
  bool ok = watch && StartInPty(child, {{"gnuplot"}, GnuplotEnvironment(server)}) &&
            SendAndWait(child, "", GnuplotPrompt, 1, TimeoutMs) &&
            TypeNow(child, "plot sin(x)\n") &&
            WaitForMap(watch, TimeoutMs) != 0;
  std::this_thread::sleep_for(std::chrono::milliseconds(SettleMs));
  gnuplotMiB = PeakResidentMiB(child.Pid);
  const pid_t helper = FindDescendant(child.Pid, "gnuplot_x11");
  helperMiB = helper > 0 ? PeakResidentMiB(helper) : -1;
  KillPty(child);
  if (watch) XCloseDisplay(watch);
  StopXvfb(server);
  return ok;
}

}  // namespace

bool MeasureStartupSideBySide(int runs) {
  XServer talvirServer;
  XServer gnuplotServer;
  if (!StartXvfb(talvirServer) || !StartXvfb(gnuplotServer)) {
    StopXvfb(talvirServer);
    std::fprintf(stderr, "no Xvfb\n");
    return false;
  }
  std::vector<double> talvir;
  std::vector<double> gnuplot;
  for (int run = 0; run < runs; ++run) {
    talvir.push_back(StartToText(talvirServer, {Program()}, EnvironmentFor(talvirServer),
                                 FunctionPrompt));
    gnuplot.push_back(StartToText(gnuplotServer, {"gnuplot"}, GnuplotEnvironment(gnuplotServer),
                                  GnuplotPrompt));
  }
  StopXvfb(talvirServer);
  StopXvfb(gnuplotServer);
  if (std::count(talvir.begin(), talvir.end(), -1.0) > 0) {
    std::fprintf(stderr, "a start of TALVIR failed\n");
    return false;
  }
  const bool haveGnuplot = std::count(gnuplot.begin(), gnuplot.end(), -1.0) == 0;
  SideBySide("start to first prompt (median of " + std::to_string(runs) + ")", Median(talvir),
             haveGnuplot ? Median(gnuplot) : -1, "ms");
  return true;
}

bool MeasureX11WindowAt(int scale, double& stepCpuUs, double& peakMiB) {
  ScaleFigures figures;
  const bool ok = MeasureTalvirAt(scale, figures);
  stepCpuUs = figures.StepCpuUs;
  peakMiB = figures.PeakMiB;
  return ok;
}

double ProcessCpuNs(pid_t pid) { return CpuNs(pid); }

bool MeasureScales() {
  bool ok = true;
  Report("a bare 100 ms wake-up, CPU", Figure("%.0f us (the floor of a sweep step here)",
                                                 BareWakeUpUs()));
  for (int scale = 1; scale <= 3; ++scale) {
    ScaleFigures figures;
    double gnuplotMiB = -1;
    double helperMiB = -1;
    if (!MeasureTalvirAt(scale, figures)) {
      std::fprintf(stderr, "the plot at scale %d did not run as expected\n", scale);
      ok = false;
      continue;
    }
    const bool haveGnuplot = MeasureGnuplotAt(scale, gnuplotMiB, helperMiB);
    const std::string at = " at scale " + std::to_string(scale);
    Report("Enter to first drawn frame" + at, Figure("%.1f ms", figures.EnterToFrameMs));
    Report("CPU per sweep step" + at, Figure("%.0f us", figures.StepCpuUs));
    SideBySide("peak memory (VmHWM)" + at, figures.PeakMiB,
               haveGnuplot ? gnuplotMiB + std::max(helperMiB, 0.0) : -1, "MiB");
    if (haveGnuplot)
      Report("  gnuplot's, of that", Figure("gnuplot %.1f MiB", gnuplotMiB) +
                                         Figure(", gnuplot_x11 %.1f MiB", helperMiB));
  }
  return ok;
}
