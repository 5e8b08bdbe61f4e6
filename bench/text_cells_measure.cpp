// SPDX-License-Identifier: MIT
// What the text-cell screen costs during a sweep, beside the sixel presenter's encoder
// on the same changes: the real plot of sin(x) (and of 1/x) run headless, each present
// handed to the text-cell encoder at 80x24, 120x40 and 200x60 and to the sixel encoder
// at scale 1. Figures: the bytes of the whole first screen, the bytes of a sweep step on
// average and at most, and the CPU of a step (this thread, encoding only). Printed on
// standard error (the plots' own console lines go to standard output).
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "common/globals.h"
#include "expr/tokens.h"
#include "platform/display/headless.h"
#include "platform/display/terminal_images.h"
#include "platform/display/text_cells.h"
#include "platform/graph/drawn_text.h"
#include "platform/graph/graph.h"
#include "platform/graph/library.h"
#include "plot/plot.h"

namespace {

double ThreadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

struct Measure {
  int Columns = 80;
  int Rows = 24;
  CellScreen Screen;
  bool Drawn = false;
  long long WholeBytes = 0;
  long long StepBytes = 0;
  long long MostStepBytes = 0;
  int Steps = 0;
  double TextCpu = 0;
  long long SixelBytes = 0;
  double SixelCpu = 0;
};

Measure Now;

// The sixel presenter's encoding of the same changes, at scale 1 on a terminal of
// 10 x 20 pixel cells that holds the picture.
void SixelStep(const FrameView& frame, const FrameChanges& changes) {
  TerminalPicture picture{frame, 1, {80, 30, 800, 600, 10, 20}};
  std::string out;
  const double start = ThreadCpuSeconds();
  for (const FrameArea& area : changes.Changed) SixelImages.DrawChange(out, picture, area);
  Now.SixelCpu += ThreadCpuSeconds() - start;
  Now.SixelBytes += static_cast<long long>(out.size());
}

void MeasuredPresent(const FrameView& frame, const FrameChanges& changes) {
  HeadlessPresenter.Present(frame, changes);
  std::string out;
  if (!Now.Drawn || changes.Whole) {
    const CellLayout layout = FitPicture(Now.Columns, Now.Rows, 0, 0, frame.AspectWidth, frame.AspectHeight);
    DrawCellScreen(out, Now.Screen, layout, csBraille, ccAnsi, Now.Columns, ShownFrame(), DrawnTexts(),
                   DrawnTextsVersion());
    Now.WholeBytes = static_cast<long long>(out.size());
    Now.Drawn = true;
    return;
  }
  const double start = ThreadCpuSeconds();
  UpdateCellScreen(out, Now.Screen, frame, changes.Changed, DrawnTexts(), DrawnTextsVersion());
  Now.TextCpu += ThreadCpuSeconds() - start;
  Now.StepBytes += static_cast<long long>(out.size());
  Now.MostStepBytes = std::max(Now.MostStepBytes, static_cast<long long>(out.size()));
  ++Now.Steps;
  SixelStep(frame, changes);
}

bool MeasureOpen() { return HeadlessPresenter.Open(); }
void MeasureMode(int w, int h, int aw, int ah) { HeadlessPresenter.SetMode(w, h, aw, ah); }
void MeasureShow() { HeadlessPresenter.Show(); }
void MeasureHide() { HeadlessPresenter.Hide(); }
void MeasureClose() { HeadlessPresenter.Close(); }
WaitOutcome MeasureWait(int timeoutMs, int fd) { return HeadlessPresenter.Wait(timeoutMs, fd); }

const Presenter MeasuringPresenter = {MeasureOpen,  MeasureMode,     MeasureShow, MeasureHide,
                                      MeasureClose, MeasuredPresent, MeasureWait};

void Plot(const char* text, int16_t zoom, int columns, int rows) {
  Now = Measure{};
  Now.Columns = columns;
  Now.Rows = rows;
  HeadlessReset();
  ActivePresenter = &MeasuringPresenter;
  SetInstalledAdapter(VGA);
  if (!GraphicsControl(gcInit)) return;
  GraphicsControl(gcText);
  FunctionText = text;
  ZoomFactor = zoom;
  StatusCode = stOk;
  if (!Tokenize(FunctionText)) return;
  GraphicsControl(gcGraph);
  HeadlessQueueKey();
  PlotFunction();
  GraphicsControl(gcClose);
}

}  // namespace

int main() {
  std::fprintf(stderr, "%-8s %-8s %11s %12s %10s %12s %12s %12s\n", "function", "terminal", "whole (B)",
              "step avg (B)", "step max", "text us/step", "sixel B/step", "sixel us/step");
  for (const char* text : {"sin(x)", "1/x"}) {
    for (const auto& [columns, rows] : {std::pair{80, 24}, std::pair{120, 40}, std::pair{200, 60}}) {
      Plot(text, 50, columns, rows);
      const double steps = std::max(Now.Steps, 1);
      const std::string size = std::to_string(columns) + "x" + std::to_string(rows);
      std::fprintf(stderr, "%-8s %-8s %11lld %12.1f %10lld %12.2f %12.1f %12.2f\n", text, size.c_str(), Now.WholeBytes,
                  static_cast<double>(Now.StepBytes) / steps, Now.MostStepBytes, Now.TextCpu / steps * 1e6,
                  static_cast<double>(Now.SixelBytes) / steps, Now.SixelCpu / steps * 1e6);
    }
  }
  return 0;
}
