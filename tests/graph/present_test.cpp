// SPDX-License-Identifier: MIT
// The library and its presenter: opened by InitGraph, shown with the first present after
// every entry into graphics, handed only the rows drawn since the last present, hidden by
// RestoreCrtMode and closed by CloseGraph.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/graph/graph_support.h"

namespace {

using PresentTest = GraphTest;

TEST_F(PresentTest, InitGraphOpensAndSetsTheModeButShowsNothingYet) {
  Start();
  EXPECT_EQ(HeadlessCounts().Opens, 1);
  EXPECT_EQ(HeadlessCounts().SetModes, 1);
  EXPECT_EQ(HeadlessCounts().Presents, 0);
  EXPECT_FALSE(HeadlessVisible());
}

TEST_F(PresentTest, TheFirstPresentHandsOverTheWholeScreenAndShowsIt) {
  Start();
  DisplayPresent();
  EXPECT_EQ(HeadlessCounts().Presents, 1);
  EXPECT_EQ(HeadlessCounts().LastFirstRow, 0);
  EXPECT_EQ(HeadlessCounts().LastLastRow, 479);
  EXPECT_EQ(HeadlessCounts().Shows, 1);
  EXPECT_TRUE(HeadlessVisible());
}

TEST_F(PresentTest, LaterPresentsHandOverOnlyTheChangedRows) {
  Start();
  DisplayPresent();
  EXPECT_EQ(HeadlessCounts().LastFirstColumn, 0);     // the whole screen at first
  EXPECT_EQ(HeadlessCounts().LastLastColumn, 639);
  Line(20, 30, 100, 12);
  PutPixel(5, 40, Yellow);
  EXPECT_EQ(HeadlessCounts().Presents, 1);   // drawing alone presents nothing
  DisplayPresent();
  EXPECT_EQ(HeadlessCounts().Presents, 2);
  EXPECT_EQ(HeadlessCounts().LastFirstRow, 12);
  EXPECT_EQ(HeadlessCounts().LastLastRow, 40);
  EXPECT_EQ(HeadlessCounts().LastFirstColumn, 5);     // and the columns drawn in them
  EXPECT_EQ(HeadlessCounts().LastLastColumn, 100);
  EXPECT_EQ(HeadlessCounts().Shows, 1);
  DisplayPresent();                          // nothing new
  EXPECT_EQ(HeadlessCounts().Presents, 2);
  PutPixel(300, 200, Red);                   // the next present starts afresh
  DisplayPresent();
  EXPECT_EQ(HeadlessCounts().LastFirstColumn, 300);
  EXPECT_EQ(HeadlessCounts().LastLastColumn, 300);
}

// A point and a strip mark far below it, as a sweep step draws them, and a pixel far
// from both: the present still names the box around all it drew.
TEST_F(PresentTest, DrawingFarApartIsHandedOverWithTheBoxAroundIt) {
  Start();
  DisplayPresent();
  PutPixel(300, 20, Yellow);
  Line(300, 400, 300, 408);
  PutPixel(10, 200, Red);
  DisplayPresent();
  EXPECT_EQ(HeadlessCounts().LastFirstRow, 20);
  EXPECT_EQ(HeadlessCounts().LastLastRow, 408);
  EXPECT_EQ(HeadlessCounts().LastFirstColumn, 10);
  EXPECT_EQ(HeadlessCounts().LastLastColumn, 300);
  const FrameView shown = ShownFrame();
  EXPECT_EQ(shown.Pixels[20 * 640 + 300], Yellow);
  EXPECT_EQ(shown.Pixels[404 * 640 + 300], GetColor());
  EXPECT_EQ(shown.Pixels[200 * 640 + 10], Red);
}

TEST_F(PresentTest, ClippedDrawingChangesNoRow) {
  Start();
  DisplayPresent();
  SetViewPort(0, 100, 639, 199, ClipOn);
  Line(-50, -20, -1, -1);
  PutPixel(0, 100, Red);
  DisplayPresent();
  EXPECT_EQ(HeadlessCounts().Presents, 1);
}

TEST_F(PresentTest, ThePresentedFrameIsTheFramebuffer) {
  Start();
  Rectangle(10, 10, 200, 100);
  OutTextXY(20, 20, "TALVIR");
  DisplayPresent();
  FrameView shown = HeadlessFrame();
  FrameView drawn = GraphFrame();
  ASSERT_EQ(shown.Width, drawn.Width);
  ASSERT_EQ(shown.Height, drawn.Height);
  EXPECT_EQ(std::memcmp(shown.Pixels, drawn.Pixels, static_cast<size_t>(640) * 480), 0);
}

TEST_F(PresentTest, RestoreCrtModeHidesAndSetGraphModeShowsAgain) {
  Start();
  DisplayPresent();
  RestoreCrtMode();
  EXPECT_FALSE(DisplayActive());
  EXPECT_EQ(HeadlessCounts().Hides, 1);
  EXPECT_FALSE(HeadlessVisible());
  DisplayPresent();                          // in text mode nothing is presented
  EXPECT_EQ(HeadlessCounts().Presents, 1);
  RestoreCrtMode();                          // already text: nothing changes
  EXPECT_EQ(HeadlessCounts().Hides, 1);
  SetGraphMode(VGAHi);
  EXPECT_TRUE(DisplayActive());
  EXPECT_EQ(HeadlessCounts().SetModes, 1);   // same size: the window keeps its own
  DisplayPresent();
  EXPECT_EQ(HeadlessCounts().Shows, 2);
  EXPECT_EQ(HeadlessCounts().LastLastRow, 479);
}

TEST_F(PresentTest, EveryEntryIntoGraphicsClearsWindowClosed) {
  WindowClosed = true;
  Start();
  EXPECT_FALSE(WindowClosed);
  WindowClosed = true;
  RestoreCrtMode();
  SetGraphMode(VGAHi);
  EXPECT_FALSE(WindowClosed);
}

TEST_F(PresentTest, CloseGraphClosesThePresenterAndReleasesTheLibrary) {
  Start();
  CloseGraph();
  EXPECT_EQ(HeadlessCounts().Closes, 1);
  EXPECT_FALSE(DisplayActive());
  EXPECT_EQ(GraphFrame().Pixels, nullptr);
  SetGraphMode(VGAHi);
  EXPECT_EQ(GraphResult(), grNoInitGraph);
  CloseGraph();                              // a second time: nothing to close
  EXPECT_EQ(HeadlessCounts().Closes, 1);
}

TEST_F(PresentTest, InitGraphAgainStartsOver) {
  Start();
  PutPixel(1, 1, White);
  Start(CGADriver, CGAHi);
  EXPECT_EQ(HeadlessCounts().Closes, 1);
  EXPECT_EQ(HeadlessCounts().Opens, 2);
  EXPECT_EQ(GetMaxY(), 199);
  EXPECT_EQ(SetPixelCount(), 0);
}

TEST_F(PresentTest, DrawingBeforeInitGraphIsHarmless) {
  PutPixel(0, 0, White);
  Line(0, 0, 10, 10);
  Rectangle(0, 0, 5, 5);
  OutTextXY(0, 0, "x");
  EXPECT_EQ(GetPixel(0, 0), 0);
  EXPECT_EQ(GraphFrame().Pixels, nullptr);
}

}  // namespace
