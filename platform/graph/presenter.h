// SPDX-License-Identifier: MIT
// The presenter: what shows the graphics library's framebuffer and delivers the keys
// pressed in its window. Four exist: the window (SDL2's on X11, our own on Wayland), the
// terminal's own images (kitty graphics protocol or sixel), the automatic choice among
// those, and the headless one of --png, the tests and the benchmarks. The library keeps the frame
// last shown and works out what changed since; a presenter only encodes and sends.
// The command line chooses among them; above the graphics library and the console only
// the plot's tracer learns anything of the one active, through WindowClosed.
#pragma once

#include <array>
#include <cstdint>
#include <span>

// The standard 16 colours as 0xRRGGBB.
constexpr std::array<uint32_t, 16> Palette16 = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// A framebuffer of palette indices, row after row.
struct FrameView {
  int Width = 0;
  int Height = 0;
  const uint8_t* Pixels = nullptr;
  bool TwoColour = false;     // shown as 0 black, every other value white
  int AspectWidth = 4;        // the shape the picture is shown in (4:3 for
  int AspectHeight = 3;       // modes with non-square pixels)
};

// A rectangle of a frame: rows Top..Bottom and columns Left..Right, inclusive; empty
// when Bottom < Top or Right < Left.
struct FrameArea {
  int Top = 0;
  int Bottom = -1;
  int Left = 0;
  int Right = -1;
  bool operator==(const FrameArea&) const = default;
};

// What a present hands over besides the frame.
struct FrameChanges {
  FrameArea Drawn;                      // drawn since the last present
  // The parts whose pixels differ from the frame shown before, top to bottom: one for
  // each run of changed rows, as wide as the columns that changed in its rows.
  std::span<const FrameArea> Changed;
  bool Whole = false;                   // the frame shown before was of another size or
                                        // kind (or none): all of the frame is new
};

// The colour of a pixel value as 0xRRGGBB.
constexpr uint32_t PixelColour(const FrameView& frame, uint8_t value) {
  if (frame.TwoColour) return value ? 0xFFFFFF : 0x000000;
  return Palette16[value & 15];
}

// Every pixel value's colour for one kind of frame, as 0xRRGGBB with `extraBits` set in
// each (an alpha byte where a buffer wants one): a lookup for presenters that convert
// whole rows at a time.
using ColourTable = std::array<uint32_t, 256>;

constexpr ColourTable MakeColourTable(bool twoColour, uint32_t extraBits = 0) {
  ColourTable table{};
  FrameView kind;
  kind.TwoColour = twoColour;
  for (int value = 0; value < 256; ++value)
    table[value] = extraBits | PixelColour(kind, static_cast<uint8_t>(value));
  return table;
}

enum WaitOutcome : int {
  woTimeout,   // the time ran out
  woKey,       // a key was pressed in the window
  woBreak,     // Ctrl-C was pressed in the window
  woClosed,    // the window's close button was used
  woInput,     // the terminal has input to read
};

struct Presenter {
  bool (*Open)();                                   // reach the display; false: none
  void (*SetMode)(int width, int height, int aspectWidth, int aspectHeight);  // hidden window
  void (*Show)();                                   // show and raise
  void (*Hide)();                                   // hide; unread window keys are dropped
  void (*Close)();                                  // destroy the window, leave the display
  void (*Present)(const FrameView& frame, const FrameChanges& changes);
  // Waits for the first of: a window event, input on inputFd (-1: none), the timeout
  // (negative: no limit). Never busy.
  WaitOutcome (*Wait)(int timeoutMs, int inputFd);
};

extern const Presenter HeadlessPresenter;
extern const Presenter* ActivePresenter;   // headless unless the program chose the window

// Provided by the graphics library for the console's waits.
bool DisplayActive();    // graphics mode is on: the window is the screen
void DisplayPresent();   // shows the rows drawn since the last present
// The frame as last presented (shape and kind included); empty before the first present
// and after the presenter closed. What a presenter redraws from when it must redraw
// whole (a resize, an expose, a resume).
FrameView ShownFrame();

// Set when the window was closed during a plot; cleared on every entry into graphics.
extern bool WindowClosed;
