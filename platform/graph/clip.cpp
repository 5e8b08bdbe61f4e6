// SPDX-License-Identifier: MIT
// Clipping: whether a point or a text cell given relative to the viewport is drawn, and
// where on the screen it lands. Also SetViewPort and GetViewSettings.
#include "platform/graph/state.h"

// With clipping on, a point outside the viewport is dropped; with it off, the point may
// fall anywhere on the screen. Nothing is ever written outside the framebuffer.
bool ToScreen(int x, int y, int& screenX, int& screenY) {
  const ViewPortType& view = GraphLib.View;
  if (view.Clip && (x < 0 || y < 0 || x > view.X2 - view.X1 || y > view.Y2 - view.Y1))
    return false;
  screenX = view.X1 + x;
  screenY = view.Y1 + y;
  return screenX >= 0 && screenY >= 0 && screenX < GraphLib.Width && screenY < GraphLib.Height;
}

// The whole box lies inside the viewport, or clipping is off (then each of its points
// is still kept on the screen by ToScreen).
bool BoxInsideViewPort(int x, int y, int width, int height) {
  const ViewPortType& view = GraphLib.View;
  if (!view.Clip) return true;
  return x >= 0 && y >= 0 && x + width - 1 <= view.X2 - view.X1 &&
         y + height - 1 <= view.Y2 - view.Y1;
}

// A viewport that does not lie on the screen is refused with grError and changes nothing.
void SetViewPort(int16_t x1, int16_t y1, int16_t x2, int16_t y2, bool clip) {
  if (x1 < 0 || y1 < 0 || x2 < x1 || y2 < y1 || x2 >= GraphLib.Width || y2 >= GraphLib.Height) {
    GraphLib.Result = grError;
    return;
  }
  GraphLib.View = {x1, y1, x2, y2, clip};
  GraphLib.CurrentX = 0;
  GraphLib.CurrentY = 0;
}

void GetViewSettings(ViewPortType& viewPort) { viewPort = GraphLib.View; }
