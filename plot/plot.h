// SPDX-License-Identifier: MIT
// Plotting: graphics mode control, the plot screen with its captions and axes, and the
// curve tracer. All drawing goes through the operations of platform/graph/graph.h.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Commands of GraphicsControl.
enum GraphicsCommand : uint8_t {
  gcInit = 0,    // register the drivers, detect the adapter, enter its highest mode
  gcText = 1,    // back to the emptied text screen (nothing when already there)
  gcGraph = 2,   // graphics again, highest mode, default settings
  gcClose = 3,   // shut graphics down
};

// Largest pixel coordinates of the current graphics mode.
extern int16_t ScreenMaxX;
extern int16_t ScreenMaxY;

// Changes the state of the screen. True only after a successful gcInit; a failed one
// leaves stNoGraphics in StatusCode.
bool GraphicsControl(uint8_t command);

// The plot screen of the current function: captions, axes, curve; then one key and the
// release of the token list. The screen stays in graphics mode.
void PlotFunction();

// A rectangle with the text centred between column 0 and column x2, half a text height
// below y1.
void DrawCaptionBox(int16_t x1, int16_t y1, int16_t x2, int16_t y2, std::string_view text);

// The decimal digits of n, with "-" when it is negative.
std::string IntToText(int16_t n);

// The two axes through the middle of the viewport, with mirrored ticks and labels.
void DrawAxes();

// Sweeps the plot area column by column: point, strip mark, pause.
void TraceCurve();
