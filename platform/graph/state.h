// SPDX-License-Identifier: MIT
// The state of the graphics library: the framebuffer of palette indices, the current
// driver and mode, the drawing settings, and the frame last shown. One instance of each,
// shared by the library's files.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/graph/drawn_text.h"
#include "platform/graph/drivers.h"
#include "platform/graph/graph.h"
#include "platform/graph/presenter.h"

struct GraphState {
  bool Initialised = false;       // between a successful InitGraph and CloseGraph
  bool GraphicsOn = false;        // in graphics mode (not after RestoreCrtMode)
  bool PresenterOpen = false;
  bool Shown = false;             // the presenter was shown since graphics was entered
  int16_t Result = grOk;          // what GraphResult reports next
  const DriverFamily* Family = nullptr;
  const ModeInfo* Mode = nullptr;
  int Width = 0;                  // of the framebuffer: 0 before InitGraph
  int Height = 0;
  std::vector<uint8_t> Pixels;    // Width x Height palette indices, row after row
  // What was drawn since the last present: up to two areas some rows apart, so that a
  // sweep step's point and its strip mark, hundreds of rows apart, are compared with the
  // frame shown before row by row and not as one tall box.
  std::array<FrameArea, 2> Drawn{};
  int DrawnAreas = 0;
  ViewPortType View{};
  uint16_t Colour = 0;
  uint16_t WriteMode = CopyPut;
  TextSettingsType Text{DefaultFont, HorizDir, 1, LeftText, TopText};
  int16_t CurrentX = 0;           // the current position, relative to the viewport
  int16_t CurrentY = 0;
};

extern GraphState GraphLib;

// The frame as the presenter last showed it, and the parts the last present changed.
struct ShownState {
  FrameView Shape;                // its size and kind; Pixels points into Pixels
  std::vector<uint8_t> Pixels;    // Shape.Width x Shape.Height palette indices
  std::vector<FrameArea> Changed;
};

extern ShownState Shown;

// Drawn pixels this many rows away from an area widen it; farther ones start the second.
constexpr int DrawnAreaReach = 16;

inline void WidenArea(FrameArea& area, int column, int row) {
  if (row < area.Top) area.Top = row;
  if (row > area.Bottom) area.Bottom = row;
  if (column < area.Left) area.Left = column;
  if (column > area.Right) area.Right = column;
}

// Widens what was drawn since the last present by one pixel: the first area when the
// pixel lies within its reach, else the second (which the pixel starts if there is none).
inline void PixelChanged(int column, int row) {
  GraphState& g = GraphLib;
  if (g.DrawnAreas == 0) {
    g.Drawn[0] = {row, row, column, column};
    g.DrawnAreas = 1;
    return;
  }
  FrameArea& first = g.Drawn[0];
  const bool near = row >= first.Top - DrawnAreaReach && row <= first.Bottom + DrawnAreaReach;
  if (near || g.DrawnAreas == 2) {
    WidenArea(g.Drawn[near ? 0 : 1], column, row);
    return;
  }
  g.Drawn[1] = {row, row, column, column};
  g.DrawnAreas = 2;
}

inline void AllRowsChanged() {
  GraphLib.Drawn[0] = {0, GraphLib.Height - 1, 0, GraphLib.Width - 1};
  GraphLib.DrawnAreas = 1;
}

// Clipping, the one place that decides what is drawn (clip.cpp). Coordinates are
// relative to the viewport and taken as int, so no 16-bit sum can wrap.
bool ToScreen(int x, int y, int& screenX, int& screenY);
bool BoxInsideViewPort(int x, int y, int width, int height);

// Pixels (pixels.cpp): a colour number combined into a screen pixel by a write mode.
void DrawPoint(int x, int y, uint16_t colour, uint16_t writeMode);

// The drawing settings of a freshly entered mode (mode_control.cpp).
void ResetDrawingSettings();

// The presenter, as the library drives it (present.cpp).
bool OpenPresenter();             // true when the display is reached (or already was)
void ClosePresenter();
void HidePresenter();
void PresenterEnterMode();        // after the framebuffer took the size of a new mode

// The shown frame (shown_frame.cpp): forgotten when the presenter starts a new mode or
// closes, so that the next present hands over the whole frame.
void ForgetShownFrame();

// The record of drawn text (drawn_text.cpp): forgotten on every change of mode; a record
// made by OutTextXY once its glyphs set the pixels listed (offsets into Pixels); every
// change of a pixel is told, and a record ends once its glyphs are drawn over.
void ForgetDrawnTexts();
void RecordDrawnText(DrawnText record, std::span<const size_t> glyphPixels);
void TextPixelChanged(int screenX, int screenY);

// The colour number as it is stored in a pixel of the current mode (pixels.cpp).
uint8_t StoredColour(uint16_t colour);

// The adapter the display stands for, or grNotDetected (detect.cpp). The presenter must
// be open.
int16_t AdapterOnDisplay();
