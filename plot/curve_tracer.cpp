// SPDX-License-Identifier: MIT
// The curve tracer: one column of the plot area every 100 ms, left to right: the
// function's value, its point when it lies inside the area, and a mark in the strip
// along the bottom telling plotted (blue), off the area (red) or undefined (light grey).
#include <cstdint>

#include "common/globals.h"
#include "expr/tokens.h"
#include "platform/console/console.h"
#include "platform/graph/presenter.h"
#include "platform/real.h"
#include "platform/graph/graph.h"
#include "plot/plot.h"

namespace {

constexpr int ColumnPauseMs = 100;

// Evaluates the function at one column, plots its point when it is inside the area
// and returns the colour of the column's mark.
uint16_t PlotColumn(int16_t col, int16_t halfW, int16_t halfH) {
  const Real zoom = RealFromInt(ZoomFactor);
  TokenNode* cursor = TokenHead;
  Real x = RealFromInt(col) / zoom;
  Real v = EvalExpression(x, cursor);
  Real scaled = v * zoom;
  int32_t p = 0;
  bool whole = RoundToInt32(scaled, p);        // false when beyond 32 bits or infinite
  if (StatusCode == stUndefined) {
    StatusCode = stOk;
    return LightGray;
  }
  if (IsNaN(scaled)) return LightGray;         // no value: undefined as well
  if (!whole || p > halfH || p < -halfH) return Red;
  PutPixel(halfW + col, halfH - p, Yellow);
  return Blue;
}

}  // namespace

void TraceCurve() {
  ViewPortType view{};
  GetViewSettings(view);
  const int16_t W = view.X2 - view.X1;
  const int16_t H = view.Y2 - view.Y1;
  const int16_t halfW = W / 2;
  const int16_t halfH = H / 2;
  // Closing the window ends the plot: the sweep stops after the current column.
  for (int16_t col = -halfW; col <= halfW && !WindowClosed; ++col) {
    SetColor(PlotColumn(col, halfW, halfH));
    Line(halfW + col, H - 8, halfW + col, H);
    ConsoleDelay(ColumnPauseMs);
  }
}
