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
bool MeasureX11Step();                    // a sweep step against a minimal X11 client

double MsBetween(Clock::time_point from, Clock::time_point to);
double Median(std::vector<double> values);

// The peak resident set of a live process (VmHWM) in MiB; -1 if unknown.
double PeakResidentMiB(pid_t pid);

// A line of the report: a name, then the figures.
void Report(const std::string& name, const std::string& figures);
