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
#include "plot/graph.h"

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

// One icon of n x n pixels at the top left corner of the screen.
void DrawIcon(int n) {
  const int top = n / 4;               // the caption box above the plot area
  const int area = n - top - 1;        // the plot area's height below it
  const int half = area / 2;
  SetColor(White);
  Rectangle(0, 0, n - 1, top - 2);
  // The caption: as much of the function as fits, at the smallest size a dashed line.
  const std::string_view caption = n >= 64 ? "y=sin x" : n >= 48 ? "y=sin" : "";
  if (caption.empty()) {
    for (int x = n / 8; x < n - n / 8; x += 2 + n / 16) Line(x, top / 2 - 1, x + n / 32, top / 2 - 1);
  } else {
    OutTextXY((n - TextWidth(caption)) / 2, (top - 1 - TextHeight(caption)) / 2, caption);
  }
  Line(n / 2, top, n / 2, n - 1);
  Line(0, top + half, n - 1, top + half);
  for (int d = n / 8; d < n / 2; d += n / 8) {
    Line(n / 2 + d, top + half - 1, n / 2 + d, top + half + 1);
    Line(n / 2 - d, top + half - 1, n / 2 - d, top + half + 1);
  }
  SetColor(Yellow);
  for (int x = 0; x + 1 < n; ++x) {
    Line(x, top + CurveAt(x, n, half), x + 1, top + CurveAt(x + 1, n, half));
    if (n >= 48) Line(x, top + CurveAt(x, n, half) + 1, x + 1, top + CurveAt(x + 1, n, half) + 1);
  }
  const int strip = n / 16;
  for (int x = 0; x < n; ++x) {
    SetColor(x < n / 8 ? Red : x > n - n / 8 ? LightGray : Blue);
    Line(x, n - strip, x, n - 1);
  }
}

// The drawn square, each pixel as a scale x scale square, in its colours.
std::vector<uint8_t> IconRgb(const FrameView& frame, int n, int scale) {
  const int side = n * scale;
  std::vector<uint8_t> rgb(static_cast<size_t>(side) * side * 3);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      const uint32_t colour = PixelColour(frame, frame.Pixels[(y / scale) * frame.Width + x / scale]);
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
  const bool written = WriteRgbPng(path, side, side, IconRgb(GraphFrame(), size.Drawn, size.Scale).data());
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
