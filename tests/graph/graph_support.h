// SPDX-License-Identifier: MIT
// Shared by the graphics tests: a fixture that starts every test from a fresh library
// on the headless presenter, and pictures of screen areas as rows of characters.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/display/headless.h"
#include "platform/graph/library.h"
#include "platform/graph/graph.h"

class GraphTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CloseGraph();
    HeadlessReset();
    SetInstalledAdapter(VGA);
    RegisterBGIdriver(EGAVGA);
    RegisterBGIdriver(CGA);
    RegisterBGIdriver(HERC);
  }

  void TearDown() override {
    CloseGraph();
    SetInstalledAdapter(VGA);
    HeadlessReset();
  }

  static void Start(int16_t driver = VGA, int16_t mode = VGAHi) {
    InitGraph(driver, mode, "");
    ASSERT_EQ(GraphResult(), grOk);
  }
};

// The stored value of a screen pixel (screen coordinates, not the viewport's).
inline int ScreenPixel(int x, int y) {
  FrameView frame = GraphFrame();
  return frame.Pixels[static_cast<size_t>(y) * frame.Width + x];
}

// Rows y..y+height-1 of columns x..x+width-1: '.' for 0, 'X' for any other value.
inline std::vector<std::string> Picture(int x, int y, int width, int height) {
  std::vector<std::string> rows;
  for (int r = 0; r < height; ++r) {
    std::string row;
    for (int c = 0; c < width; ++c) row += ScreenPixel(x + c, y + r) ? 'X' : '.';
    rows.push_back(row);
  }
  return rows;
}

// The number of non-zero pixels on the whole screen.
inline int SetPixelCount() {
  FrameView frame = GraphFrame();
  int count = 0;
  for (int i = 0; i < frame.Width * frame.Height; ++i) count += frame.Pixels[i] != 0;
  return count;
}

inline std::vector<uint8_t> ScreenCopy() {
  FrameView frame = GraphFrame();
  return {frame.Pixels, frame.Pixels + static_cast<size_t>(frame.Width) * frame.Height};
}
