// SPDX-License-Identifier: MIT
// The headless presenter: timed waits counted and never slept, window events replayed in
// order, waits without a limit that never hang a test, and the kept frame.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>

#include "platform/display/headless.h"

namespace {

// Drives the shared HeadlessPresenter and reads back what it did through HeadlessCounts,
// HeadlessFrame and HeadlessVisible. That state outlives a single test, so the fixture resets it
// on both sides; otherwise counts and queued events would leak into the next one. The first
// argument of Wait picks the path: zero or more is a timed pause, while -1 takes the next queued
// event, then looks at the descriptor in the second argument, and with neither reports a key.
class Headless : public ::testing::Test {
 protected:
  void SetUp() override { HeadlessReset(); }
  void TearDown() override { HeadlessReset(); }
};

TEST_F(Headless, TimedWaitsAreCountedAndEndAtOnce) {
  EXPECT_EQ(HeadlessPresenter.Wait(100, -1), woTimeout);
  EXPECT_EQ(HeadlessPresenter.Wait(100, -1), woTimeout);
  EXPECT_EQ(HeadlessPresenter.Wait(0, -1), woTimeout);
  // Waits of 100, 100 and 0 ms make three pauses but 200 ms: a zero wait still counts as a pause.
  EXPECT_EQ(HeadlessCounts().Pauses, 3);
  EXPECT_EQ(HeadlessCounts().PauseMs, 200);
  HeadlessResetCounters();
  EXPECT_EQ(HeadlessCounts().Pauses, 0);
  EXPECT_EQ(HeadlessCounts().PauseMs, 0);
}

TEST_F(Headless, QueuedEventsComeInOrderToWaitsWithoutALimit) {
  HeadlessQueueKey();
  HeadlessQueueClose();
  HeadlessQueueBreak();
  EXPECT_EQ(HeadlessPresenter.Wait(100, -1), woTimeout);   // timed waits leave them
  EXPECT_EQ(HeadlessPresenter.Wait(-1, -1), woKey);
  EXPECT_EQ(HeadlessPresenter.Wait(-1, -1), woClosed);
  EXPECT_EQ(HeadlessPresenter.Wait(-1, -1), woBreak);
  // Four waits were made, but the timed one is not a key wait.
  EXPECT_EQ(HeadlessCounts().KeyWaits, 3);
}

TEST_F(Headless, WithNothingQueuedAndNoInputAWaitReturnsAKey) {
  EXPECT_EQ(HeadlessPresenter.Wait(-1, -1), woKey);
}

TEST_F(Headless, WithNothingQueuedAWaitWatchesTheInput) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  ASSERT_EQ(write(fds[1], "k", 1), 1);
  EXPECT_EQ(HeadlessPresenter.Wait(-1, fds[0]), woInput);
  close(fds[1]);                              // the end of input is input too
  char byte = 0;
  ASSERT_EQ(read(fds[0], &byte, 1), 1);
  // The only byte has been read and the writer is closed, so this wait can only be seeing the end
  // of input.
  EXPECT_EQ(HeadlessPresenter.Wait(-1, fds[0]), woInput);
  close(fds[0]);
}

TEST_F(Headless, QueuedEventsComeBeforeTheInput) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  ASSERT_EQ(write(fds[1], "k", 1), 1);
  HeadlessQueueClose();
  EXPECT_EQ(HeadlessPresenter.Wait(-1, fds[0]), woClosed);
  EXPECT_EQ(HeadlessPresenter.Wait(-1, fds[0]), woInput);
  close(fds[0]);
  close(fds[1]);
}

TEST_F(Headless, AnEventAtAPauseEndsThatPause) {
  // Pauses count from 1 and the event fires once: the third wait returns woClosed, the fourth
  // times out again. The interrupted pause is counted too, hence four.
  HeadlessEventAtPause(3, woClosed);
  EXPECT_EQ(HeadlessPresenter.Wait(100, -1), woTimeout);
  EXPECT_EQ(HeadlessPresenter.Wait(100, -1), woTimeout);
  EXPECT_EQ(HeadlessPresenter.Wait(100, -1), woClosed);
  EXPECT_EQ(HeadlessPresenter.Wait(100, -1), woTimeout);
  EXPECT_EQ(HeadlessCounts().Pauses, 4);
}

TEST_F(Headless, HidingDropsTheEventsNobodyRead) {
  HeadlessQueueKey();
  HeadlessQueueBreak();
  HeadlessPresenter.Hide();
  EXPECT_EQ(HeadlessPresenter.Wait(-1, -1), woKey);           // the fallback, not the queue
  // The second wait tells the cases apart: a surviving queue would also give woKey first, but then
  // woBreak.
  EXPECT_EQ(HeadlessPresenter.Wait(-1, -1), woKey);
  EXPECT_EQ(HeadlessCounts().Hides, 1);
}

TEST_F(Headless, OpenFailsWhenATestSaysThereIsNoDisplay) {
  EXPECT_TRUE(HeadlessPresenter.Open());
  HeadlessSetDisplayAvailable(false);
  EXPECT_FALSE(HeadlessPresenter.Open());
  HeadlessReset();
  EXPECT_TRUE(HeadlessPresenter.Open());
  // HeadlessReset zeroed the counts as well, so only the last Open is left.
  EXPECT_EQ(HeadlessCounts().Opens, 1);
}

TEST_F(Headless, ShowHideAndCloseSetTheVisibility) {
  HeadlessPresenter.SetMode(4, 3, 4, 3);
  EXPECT_FALSE(HeadlessVisible());
  HeadlessPresenter.Show();
  EXPECT_TRUE(HeadlessVisible());
  HeadlessPresenter.Hide();
  EXPECT_FALSE(HeadlessVisible());
  HeadlessPresenter.Show();
  HeadlessPresenter.Close();
  EXPECT_FALSE(HeadlessVisible());
  EXPECT_EQ(HeadlessCounts().Shows, 2);
  EXPECT_EQ(HeadlessCounts().Closes, 1);
}

TEST_F(Headless, PresentsKeepTheRowsHandedOver) {
  HeadlessPresenter.SetMode(3, 4, 4, 3);
  const uint8_t first[12] = {1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4};
  const uint8_t second[12] = {9, 9, 9, 8, 8, 8, 7, 7, 7, 6, 6, 6};
  // First and last row, then first and last column, all inclusive: 4 rows of 3.
  const FrameArea all{0, 3, 0, 2};
  const FrameArea middle{1, 2, 0, 2};     // rows 1 and 2 only
  HeadlessPresenter.Present({3, 4, first, false, 4, 3}, {all, {&all, 1}, false});
  HeadlessPresenter.Present({3, 4, second, false, 4, 3}, {middle, {&middle, 1}, false});
  FrameView kept = HeadlessFrame();
  ASSERT_EQ(kept.Width, 3);
  ASSERT_EQ(kept.Height, 4);
  // Rows 0 and 3 keep the first frame's 1s and 4s; the second frame's 9s and 6s lie outside its
  // area and must not arrive.
  const uint8_t expected[12] = {1, 1, 1, 8, 8, 8, 7, 7, 7, 4, 4, 4};
  EXPECT_TRUE(std::equal(expected, expected + 12, kept.Pixels));
  EXPECT_EQ(HeadlessCounts().Presents, 2);
  EXPECT_EQ(HeadlessCounts().LastFirstRow, 1);
  EXPECT_EQ(HeadlessCounts().LastLastRow, 2);
}

}  // namespace
