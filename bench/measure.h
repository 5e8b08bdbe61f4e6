// SPDX-License-Identifier: MIT
// Whole-program measurements of TALVIR under a private Xvfb, each printing its figures:
// the start to the first prompt, a whole plot of the real program (CPU share, peak
// memory, the key to the next prompt), and a sweep of the real tracer in this process
// (its wall time against the ideal).
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

using Clock = std::chrono::steady_clock;

// Each returns false (after saying why on standard error) when it could not measure.
bool MeasureStartup(int runs);
bool MeasureProgramPlot();
bool MeasureSweep();
bool MeasureStartupSideBySide(int runs);   // with gnuplot, each in a pty
bool MeasureScales();                     // window scales 1 to 3, with gnuplot
bool MeasureWayland();                    // the window on Wayland and on X11, scales 1 and 3
bool MeasureX11Step();                    // a sweep step against a minimal X11 client

// The window on X11 at a scale: its CPU per sweep step and its peak memory.
bool MeasureX11WindowAt(int scale, double& stepCpuUs, double& peakMiB);

// The CPU time of all the threads of a live process, in ns; -1 if unknown.
double ProcessCpuNs(pid_t pid);

double MsBetween(Clock::time_point from, Clock::time_point to);
double Median(std::vector<double> values);

// The peak resident set of a live process (VmHWM) in MiB; -1 if unknown.
double PeakResidentMiB(pid_t pid);

// A line of the report: a name, then the figures.
void Report(const std::string& name, const std::string& figures);
