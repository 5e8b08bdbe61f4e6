// SPDX-License-Identifier: MIT
// A plot screen on the headless framebuffer: graphics up through GraphicsControl, a
// function tokenized and plotted, and the pixels read back from the frame.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include "common/globals.h"
#include "expr/tokens.h"
#include "platform/display/headless.h"
#include "platform/graph/library.h"
#include "platform/graph/graph.h"
#include "plot/plot.h"

struct Screen {
  int Width = 0;
  int Height = 0;
  std::vector<uint8_t> Pixels;

  uint8_t At(int x, int y) const { return Pixels[static_cast<size_t>(y) * Width + x]; }
};

inline Screen CopyScreen() {
  FrameView frame = GraphFrame();
  Screen screen{frame.Width, frame.Height, {}};
  screen.Pixels.assign(frame.Pixels, frame.Pixels + static_cast<size_t>(frame.Width) * frame.Height);
  return screen;
}

class PlotTest : public ::testing::Test {
 protected:
  void SetUp() override { StartGraphics(VGA); }
  void TearDown() override { GraphicsControl(gcClose); }

  static void StartGraphics(int16_t adapter) {
    HeadlessReset();
    SetInstalledAdapter(adapter);
    ASSERT_TRUE(GraphicsControl(gcInit));
    GraphicsControl(gcText);
  }

  // The whole plot of text at zoom, as the driver runs it, ended by a queued key.
  static Screen Plot(std::string_view text, int16_t zoom) {
    FunctionText = text;
    ZoomFactor = zoom;
    StatusCode = stOk;
    EXPECT_TRUE(Tokenize(FunctionText)) << text;
    GraphicsControl(gcGraph);
    HeadlessQueueKey();
    PlotFunction();
    return CopyScreen();
  }

  // A fresh screen with only the given drawing on it, for comparing regions.
  template <typename Draw>
  static Screen Alone(Draw draw) {
    GraphicsControl(gcGraph);
    draw();
    return CopyScreen();
  }
};

// True when both screens agree on the rectangle from (x1, y1) to (x2, y2).
inline ::testing::AssertionResult SameRegion(const Screen& a, const Screen& b, int x1, int y1,
                                              int x2, int y2) {
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x)
      if (a.At(x, y) != b.At(x, y))
        return ::testing::AssertionFailure()
               << "pixel (" << x << ", " << y << ") is " << int(a.At(x, y)) << ", expected "
               << int(b.At(x, y));
  return ::testing::AssertionSuccess();
}
