// SPDX-License-Identifier: MIT
// Draws the program's icon with its own graphics library: a small plot screen (a
// caption box, the two axes with ticks, a sine curve and the colour strip) in the
// 16 colours of the plot screen, and writes it as PNG files for the hicolor theme.
// Usage: talvir_icon FOLDER   (writes FOLDER/SIZExSIZE/talvir.png)
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/headless.h"
#include "platform/graph/library.h"
#include "platform/graph/graph.h"

namespace {

struct IconSize {
  int Drawn;    // the pixels the icon is drawn in
  int Scale;    // each drawn pixel as a square of this side
};

//                                 drawn  scale
constexpr IconSize IconSizes[] = {{32,    1},
                                  {48,    1},
                                  {64,    1},
                                  {64,    2},
                                  {64,    4}};

// The curve's height at column x of an n-pixel plot area, which is centred on the axes.
int CurveAt(int x, int n, int half) {
  const double t = (x - n / 2) * 2 * M_PI / (n * 0.8);
  return half - static_cast<int>(std::lround(std::sin(t) * half * 0.6));
}

// The caption box: as much of a function as fits, at the smallest size a dashed line.
void DrawCaption(int n, int top) {
  SetColor(White);
  Rectangle(0, 0, n - 1, top - 2);
  const std::string_view caption = n >= 64 ? "y=sin x" : n >= 48 ? "y=sin" : "";
  if (caption.empty()) {
    for (int x = n / 8; x < n - n / 8; x += 2 + n / 16)
      Line(x, top / 2 - 1, x + n / 32, top / 2 - 1);
    return;
  }
  OutTextXY((n - TextWidth(caption)) / 2, (top - 1 - TextHeight(caption)) / 2, caption);
}

void DrawIconAxes(int n, int top, int middle) {
  SetColor(White);
  Line(n / 2, top, n / 2, n - 1);
  Line(0, middle, n - 1, middle);
  for (int d = n / 8; d < n / 2; d += n / 8) {
    Line(n / 2 + d, middle - 1, n / 2 + d, middle + 1);
    Line(n / 2 - d, middle - 1, n / 2 - d, middle + 1);
  }
}

// The curve, two pixels thick from 48 pixels on.
void DrawIconCurve(int n, int top, int half) {
  SetColor(Yellow);
  for (int x = 0; x + 1 < n; ++x) {
    const int y1 = top + CurveAt(x, n, half);
    const int y2 = top + CurveAt(x + 1, n, half);
    Line(x, y1, x + 1, y2);
    if (n >= 48) Line(x, y1 + 1, x + 1, y2 + 1);
  }
}

// The colour strip: off the area at the left, plotted, undefined at the right.
void DrawIconStrip(int n) {
  for (int x = 0; x < n; ++x) {
    SetColor(x < n / 8 ? Red : x > n - n / 8 ? LightGray : Blue);
    Line(x, n - n / 16, x, n - 1);
  }
}

// One icon of n x n pixels at the top left corner of the screen.
void DrawIcon(int n) {
  const int top = n / 4;               // the caption box above the plot area
  const int half = (n - top - 1) / 2;  // half the plot area's height
  DrawCaption(n, top);
  DrawIconAxes(n, top, top + half);
  DrawIconCurve(n, top, half);
  DrawIconStrip(n);
}

// The drawn square, each pixel as a scale x scale square, in its colours.
std::vector<uint8_t> IconRgb(const FrameView& frame, int n, int scale) {
  const int side = n * scale;
  std::vector<uint8_t> rgb(static_cast<size_t>(side) * side * 3);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      const uint8_t pixel = frame.Pixels[(y / scale) * frame.Width + x / scale];
      const uint32_t colour = PixelColour(frame, pixel);
      uint8_t* at = &rgb[(static_cast<size_t>(y) * side + x) * 3];
      at[0] = static_cast<uint8_t>(colour >> 16);
      at[1] = static_cast<uint8_t>(colour >> 8);
      at[2] = static_cast<uint8_t>(colour);
    }
  return rgb;
}

bool WriteIcon(const std::filesystem::path& folder, const IconSize& size) {
  SetGraphMode(VGAHi);     // a cleared screen with the default settings
  DrawIcon(size.Drawn);
  const int side = size.Drawn * size.Scale;
  const std::string name = std::to_string(side) + "x" + std::to_string(side);
  std::error_code ignored;
  std::filesystem::create_directories(folder / name, ignored);
  const std::string path = (folder / name / "talvir.png").string();
  const std::vector<uint8_t> rgb = IconRgb(GraphFrame(), size.Drawn, size.Scale);
  const bool written = WriteRgbPng(path, side, side, rgb.data());
  if (!written) std::fprintf(stderr, "talvir_icon: cannot write %s\n", path.c_str());
  return written;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: talvir_icon FOLDER\n");
    return 2;
  }
  RegisterBGIdriver(EGAVGA);
  int16_t driver = VGA;
  int16_t mode = VGAHi;
  InitGraph(driver, mode, "");
  if (GraphResult() != grOk) {
    std::fprintf(stderr, "talvir_icon: the graphics library did not start\n");
    return 1;
  }
  for (const IconSize& size : IconSizes)
    if (!WriteIcon(argv[1], size)) return 1;
  CloseGraph();
  return 0;
}
