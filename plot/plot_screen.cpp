// SPDX-License-Identifier: MIT
// The plot screen: the two caption boxes, the plot area and its labelled axes; then
// the curve, one key, and the release of the token list.
#include <string>

#include "common/globals.h"
#include "expr/tokens.h"
#include "platform/console/console.h"
#include "platform/text.h"
#include "platform/graph/graph.h"
#include "plot/plot.h"

namespace {

// Ticks and labels of the horizontal axis at d, 2d, ... right of the middle, mirrored
// to the left with a minus sign.
void DrawHorizontalTicks(int16_t W, int16_t H, int16_t step, int16_t d) {
  const int16_t y0 = H >> 1;
  int16_t label = step;
  for (int16_t x = W >> 1; x < W; label += step) {
    x += d;
    Line(x, y0 + 3, x, y0 - 3);
    Line(W - x, y0 + 3, W - x, y0 - 3);
    std::string s = IntToText(label);
    int16_t th = TextHeight(s);
    int16_t hw = TextWidth(s) >> 1;
    OutTextXY(x - hw, y0 + th, s);
    OutTextXY(W - x - hw, y0 + th, JoinText({"-", s}));
  }
}

// Ticks and labels of the vertical axis at d, 2d, ... below the middle (negative
// labels), mirrored above it; the labels read upward.
void DrawVerticalTicks(int16_t W, int16_t H, int16_t step, int16_t d) {
  const int16_t xa = W >> 1;
  int16_t label = step;
  for (int16_t y = H >> 1; y < H; label += step) {
    y += d;
    Line(xa - 2, y, xa + 2, y);
    Line(xa - 2, H - y, xa + 2, H - y);
    std::string s = IntToText(label);
    int16_t tv = 2 * TextHeight(s);
    int16_t hw = TextWidth(s) >> 1;
    OutTextXY(xa + tv, y - hw, JoinText({"-", s}));
    OutTextXY(xa + tv, H - y - hw, s);
  }
}

}  // namespace

std::string IntToText(int16_t n) { return std::to_string(n); }

void DrawCaptionBox(int16_t x1, int16_t y1, int16_t x2, int16_t y2, std::string_view text) {
  Rectangle(x1, y1, x2, y2);
  int16_t room = x2 - TextWidth(text);
  // A caption wider than the box starts at column 0; what passes its right edge is clipped.
  int16_t x = room < 0 ? 0 : room >> 1;
  OutTextXY(x, y1 + (TextHeight(text) >> 1), text);
}

void DrawAxes() {
  ViewPortType view{};
  TextSettingsType saved{};
  GetViewSettings(view);
  GetTextSettings(saved);
  const int16_t W = view.X2 - view.X1;
  const int16_t H = view.Y2 - view.Y1;
  MoveTo(W >> 1, H);
  LineTo(W >> 1, 0);
  MoveTo(0, H >> 1);
  LineTo(W, H >> 1);
  int16_t step = 40 / ZoomFactor;
  if (step == 0) step = 1;
  const int16_t d = step * ZoomFactor;
  SetTextStyle(saved.Font, HorizDir, saved.CharSize);
  DrawHorizontalTicks(W, H, step, d);
  SetTextStyle(saved.Font, VertDir, saved.CharSize);
  DrawVerticalTicks(W, H, step, d);
  SetTextStyle(saved.Font, saved.Direction, saved.CharSize);
}

void PlotFunction() {
  SetWriteMode(CopyPut);
  const int16_t h = TextHeight(FunctionText) + 8;
  std::string top = JoinText(
      {"y = ", FunctionText, " [fattore di zoom: ", IntToText(ZoomFactor), "x]"});
  DrawCaptionBox(0, 0, ScreenMaxX, h, top);
  std::string bottom = JoinText(
      {"risoluzione: ", IntToText(ScreenMaxX + 1), " x ", IntToText(ScreenMaxY + 1)});
  DrawCaptionBox(0, ScreenMaxY - h, ScreenMaxX, ScreenMaxY, bottom);
  SetViewPort(0, h + 1, ScreenMaxX, ScreenMaxY - h - 1, ClipOn);
  DrawAxes();
  SetWriteMode(XORPut);
  TraceCurve();
  ConsoleReadKey();
  FreeTokenList();
}
