// SPDX-License-Identifier: MIT
// The frame the library keeps as shown: a present hands over, for the area drawn, one
// rectangle for each run of changed rows, as wide as the columns changed in its rows;
// pixels drawn over with the same value are no change; a frame of another size or kind
// is new whole; a redraw finds the frame as last presented.
#include <gtest/gtest.h>

#include <vector>

#include "tests/graph/graph_support.h"

namespace {

// Every test starts with no frame shown: closing the presenter forgets it.
class ShownFrameTest : public GraphTest {
 protected:
  void SetUp() override {
    GraphTest::SetUp();
    Start();
    CloseGraph();
  }
};

std::vector<FrameArea> Areas(const FrameChanges& changes) {
  return {changes.Changed.begin(), changes.Changed.end()};
}

struct Frame {
  std::vector<uint8_t> Pixels = std::vector<uint8_t>(8 * 6, 0);
  bool TwoColour = false;
  FrameView View() { return {8, 6, Pixels.data(), TwoColour, 4, 3}; }
  void Set(int x, int y, uint8_t value) { Pixels[static_cast<size_t>(y) * 8 + x] = value; }
};

constexpr FrameArea All{0, 5, 0, 7};

TEST_F(ShownFrameTest, AFirstFrameAndAFrameOfAnotherKindAreNewWhole) {
  Frame frame;
  FrameChanges changes = TakeFrameChanges(frame.View(), {2, 3, 1, 1});
  EXPECT_TRUE(changes.Whole);
  EXPECT_EQ(Areas(changes), std::vector<FrameArea>{All});
  EXPECT_TRUE(changes.Drawn == (FrameArea{2, 3, 1, 1}));
  frame.TwoColour = true;
  changes = TakeFrameChanges(frame.View(), {2, 3, 1, 1});
  EXPECT_TRUE(changes.Whole);
  EXPECT_TRUE(ShownFrame().TwoColour);
}

TEST_F(ShownFrameTest, EachRunOfChangedRowsIsOneRectangle) {
  Frame frame;
  TakeFrameChanges(frame.View(), All);
  frame.Set(1, 0, 4);
  frame.Set(5, 1, 4);        // rows 0 and 1: one run, columns 1..5
  frame.Set(3, 4, 9);        // row 4 on its own
  const FrameChanges changes = TakeFrameChanges(frame.View(), All);
  EXPECT_FALSE(changes.Whole);
  const std::vector<FrameArea> expected = {{0, 1, 1, 5}, {4, 4, 3, 3}};
  EXPECT_EQ(Areas(changes), expected);
}

TEST_F(ShownFrameTest, OnlyTheDrawnAreaIsComparedAndTheSameValueIsNoChange) {
  Frame frame;
  TakeFrameChanges(frame.View(), All);
  frame.Set(6, 2, 1);
  frame.Set(0, 5, 1);        // outside the area said to be drawn: not looked at
  EXPECT_EQ(Areas(TakeFrameChanges(frame.View(), {2, 2, 4, 7})),
            std::vector<FrameArea>({{2, 2, 6, 6}}));
  EXPECT_TRUE(Areas(TakeFrameChanges(frame.View(), {2, 2, 4, 7})).empty());
}

// A sweep step draws its point and its strip mark far apart: the rows between are not
// looked at, and the changes come top to bottom whatever the order of the areas.
TEST_F(ShownFrameTest, AreasDrawnApartAreComparedApartAndComeTopToBottom) {
  Frame frame;
  TakeFrameChanges(frame.View(), All);
  frame.Set(2, 0, 1);
  frame.Set(3, 2, 1);        // between the areas: not looked at
  frame.Set(1, 4, 1);
  frame.Set(6, 5, 1);
  const std::vector<FrameArea> drawn = {{4, 5, 1, 6}, {0, 0, 2, 2}};
  const FrameChanges changes = TakeFrameChanges(frame.View(), drawn);
  const std::vector<FrameArea> expected = {{0, 0, 2, 2}, {4, 5, 1, 6}};
  EXPECT_EQ(Areas(changes), expected);
  EXPECT_TRUE(changes.Drawn == (FrameArea{0, 5, 1, 6})) << "the box around both";
}

TEST_F(ShownFrameTest, AreasThatShareOrTouchRowsAreComparedAsTheirBox) {
  Frame frame;
  TakeFrameChanges(frame.View(), All);
  frame.Set(0, 1, 2);
  frame.Set(7, 2, 2);
  frame.Set(4, 3, 2);        // within the box of the two, though in neither
  const std::vector<FrameArea> drawn = {{2, 3, 6, 7}, {0, 1, 0, 1}};
  EXPECT_EQ(Areas(TakeFrameChanges(frame.View(), drawn)), std::vector<FrameArea>({{1, 3, 0, 7}}));
}

TEST_F(ShownFrameTest, TheShownFrameIsTheFrameLastPresented) {
  Start();
  PutPixel(10, 20, Red);
  DisplayPresent();
  const FrameView shown = ShownFrame();
  ASSERT_EQ(shown.Width, 640);
  ASSERT_EQ(shown.Height, 480);
  EXPECT_EQ(shown.Pixels[20 * 640 + 10], Red);
  PutPixel(11, 20, Red);
  EXPECT_EQ(ShownFrame().Pixels[20 * 640 + 11], 0) << "drawn, not yet presented";
  CloseGraph();
  EXPECT_EQ(ShownFrame().Pixels, nullptr) << "forgotten with the presenter";
}

}  // namespace
