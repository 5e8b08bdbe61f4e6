// SPDX-License-Identifier: MIT
// The measuring program: runs the measurements named on its command line (startup,
// scales, wayland, plot, sweep, x11step; all of them without arguments) and prints their
// figures.
#include "bench/measure.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string_view>

// Runs the named measurements in order and turns their results into the exit status, 1 if one
// failed. The helpers before main do the arithmetic, the reading of /proc and the printing.
double MsBetween(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  // Sorted 1, 2, 3, 4 gives middle 2 and so (2 + 3) / 2 = 2.5.
  const size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double PeakResidentMiB(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(file, line)) {
    if (!line.starts_with("VmHWM:")) continue;
    // stod skips the leading blanks and stops at the unit: 20480 kB gives 20 MiB.
    return std::stod(line.substr(6)) / 1024;   // given in kB
  }
  return -1;
}

void Report(const std::string& name, const std::string& figures) {
  std::printf("%-34s %s\n", name.c_str(), figures.c_str());
  std::fflush(stdout);
}

int main(int argc, char** argv) {
  std::vector<std::string_view> wanted(argv + 1, argv + argc);
  if (wanted.empty()) wanted = {"startup", "scales", "wayland", "plot", "sweep", "x11step"};
  bool measured = true;
  for (std::string_view name : wanted) {
    // &= still runs later measurements after a failure, but && skips MeasureStartup when the
    // side-by-side one fails.
    if (name == "startup") measured &= MeasureStartupSideBySide(20) && MeasureStartup(20);
    else if (name == "scales") measured &= MeasureScales();
    else if (name == "wayland") measured &= MeasureWayland();
    else if (name == "plot") measured &= MeasureProgramPlot();
    else if (name == "sweep") measured &= MeasureSweep();
    else if (name == "x11step") measured &= MeasureX11Step();
    else {
      std::fprintf(stderr,
                   "usage: talvir_measure [startup] [scales] [wayland] [plot] [sweep] [x11step]\n");
      // Names are checked only when reached, so those before an unknown one have already run.
      return 2;
    }
  }
  return measured ? 0 : 1;
}
