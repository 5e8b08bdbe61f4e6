// SPDX-License-Identifier: MIT
// The terminal presenter through a pty whose other side is a scripted terminal: what it
// writes, decoded as a kitty or sixel terminal would show it, must be the frame after
// the whole frame and any number of changed-rows updates, at the scale that fits the
// terminal's pixels, and again after a resize; hiding leaves no image and the cursor on.
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/console/console.h"
#include "platform/display/image_presenter.h"
#include "tests/display/encoder_frames.h"
#include "tests/display/kitty_decoder.h"
#include "tests/display/pty_terminal.h"
#include "tests/display/terminal_screen.h"

namespace {

constexpr std::string_view KittyReply = "\x1b_Gi=31;OK\x1b\\\x1b[?62;22c";
constexpr std::string_view SixelReply = "\x1b[?63;1;2;4;6;9;15;16;22;28c";

// xterm's 110x40 cells of 6x13 pixels, with either image protocol.
class TerminalPresenterTest : public PtyTerminalTest,
                              public testing::WithParamInterface<ImageProtocol> {
 protected:
  winsize WindowSize() const override { return {40, 110, 660, 520}; }
  ImageProtocol Protocol() const override { return GetParam(); }

  std::string ProbeReply(const std::string&) override {
    std::string reply(GetParam() == ipKitty ? KittyReply : SixelReply);
    return reply + typedAfterReply_;
  }

  // One sweep step drawn and presented: its rows only are handed over.
  void Step(int column) {
    frame_ = WithSweepStep(frame_, column, 40 + column % 400, 14, 455, column % 2 ? 1 : 4);
    OnPty([&] { PresentRows(40, 463); });
  }

  std::string typedAfterReply_;       // keys the user types right after the reply
};

// Sixel images go to the cursor's text cell (6x13 pixels) unless sixel scrolling is off.
constexpr SixelTerminal Xterm{6, 13, 40, 110};

// The kitty commands among the bytes, applied to an empty screen, leave one image, the
// expected picture (written under name when it is not).
void ExpectOneKittyImage(const std::string& bytes, const RgbImage& expected, const char* name) {
  KittyScreen screen;
  std::string error;
  ASSERT_TRUE(ApplyKitty(screen, KittyCommands(bytes), error)) << error;
  ASSERT_EQ(screen.Images.size(), 1u);
  EXPECT_EQ(CompareImages(expected, screen.Images.begin()->second, TALVIR_ACTUAL_DIR, name), "");
}

// The widths of the pictures the bytes update the screen with: the sixel images' raster
// widths and the kitty frame edits' s keys, in order.
std::vector<int> UpdateWidths(const std::string& bytes, ImageProtocol protocol) {
  const std::string key = protocol == ipKitty ? "a=f," : "\x1bP0;1;0q\"1;1;";
  std::vector<int> widths;
  for (size_t at = bytes.find(key); at != std::string::npos; at = bytes.find(key, at + 1)) {
    if (protocol == ipSixel) {
      widths.push_back(std::stoi(bytes.substr(at + key.size())));
      continue;
    }
    const size_t width = bytes.find(",s=", at);
    if (width < bytes.find("\x1b\\", at)) widths.push_back(std::stoi(bytes.substr(width + 3)));
  }
  return widths;
}

TEST_P(TerminalPresenterTest, AWholeFrameThenChangedRowsShowExactlyTheFrame) {
  OpenAndShow();
  std::string bytes = TakeHeard();
  const size_t wholeFrame = bytes.size();
  EXPECT_NE(bytes.find("\x1b[?25l"), std::string::npos) << "the cursor is hidden";
  size_t largestStep = 0;
  for (int column = 0; column < 40; ++column) {
    Step(column);
    const std::string step = TakeHeard();
    largestStep = std::max(largestStep, step.size());
    bytes += step;
  }
  EXPECT_LT(largestStep * 4, wholeFrame) << "a sweep step sends its rows, not the frame";
  const std::vector<int> widths = UpdateWidths(bytes.substr(wholeFrame), GetParam());
  EXPECT_EQ(widths.size(), 40u * 2) << "the point and the strip mark, apart";
  for (const int width : widths)
    EXPECT_LE(width, GetParam() == ipKitty ? 1 : 6)
        << "an update is its column, or for sixel the text column that holds it";
  const RgbImage expected = ScaledPicture(frame_.View(), 1, 0, 480);
  if (GetParam() == ipKitty) {
    ExpectOneKittyImage(bytes, expected, "terminal-kitty-steps");
  } else {
    const Shown shown = ShowSixel(bytes, Xterm, Blank(640, 480));
    ASSERT_EQ(shown.Error, "");
    EXPECT_EQ(shown.Images, 1 + 40 * 2) << "the frame, then a strip for each step's point "
                                           "and one for its strip mark";
    EXPECT_EQ(CompareImages(AsPercentages(expected), shown.Screen, TALVIR_ACTUAL_DIR,
                            "terminal-sixel-steps"), "");
  }
}

TEST_P(TerminalPresenterTest, AResizeRedrawsTheWholeFrameAtTheScaleThatNowFits) {
  OpenAndShow();
  TakeHeard();
  winsize bigger{40, 110, 1320, 1040};
  ASSERT_EQ(ioctl(master_, TIOCSWINSZ, &bigger), 0);
  OnPty([&] {
    raise(SIGWINCH);
    presenter().Wait(0, -1);
  });
  const std::string bytes = TakeHeard();
  EXPECT_NE(bytes.find("\x1b[2J"), std::string::npos) << "the screen is cleared first";
  // Sixel pictures stay within 1000 x 1000 pixels (xterm's limit), so sixel keeps
  // scale 1 there; either way the whole frame is drawn again.
  const int scale = GetParam() == ipKitty ? 2 : 1;
  const RgbImage expected = ScaledPicture(frame_.View(), scale, 0, 480 * scale);
  if (GetParam() == ipKitty) {
    ExpectOneKittyImage(bytes, expected, "terminal-kitty-resized");
  } else {
    const Shown shown = ShowSixel(bytes, Xterm, Blank(640 * scale, 480 * scale));
    ASSERT_EQ(shown.Error, "");
    EXPECT_EQ(CompareImages(AsPercentages(expected), shown.Screen, TALVIR_ACTUAL_DIR,
                            "terminal-sixel-resized"), "");
  }
}

TEST_P(TerminalPresenterTest, HidingLeavesNoImageAndTheCursorShown) {
  OpenAndShow();
  TakeHeard();
  OnPty([&] { presenter().Hide(); });
  const std::string bytes = TakeHeard();
  EXPECT_TRUE(bytes.ends_with("\x1b[?25h")) << testing::PrintToString(bytes);
  EXPECT_EQ(bytes.find("\x1bP"), std::string::npos);
  if (GetParam() == ipKitty) {
    KittyScreen screen;
    std::string error;
    RgbImage any = Blank(1, 1);
    screen.Images[7301] = any;
    ASSERT_TRUE(ApplyKitty(screen, KittyCommands(bytes), error)) << error;
    EXPECT_TRUE(screen.Images.empty()) << "the image is deleted";
  } else {
    EXPECT_NE(bytes.find("\x1b[?80l"), std::string::npos) << "sixel scrolling back";
    EXPECT_NE(bytes.find("\x1b[2J"), std::string::npos) << "the image is cleared";
  }
}

TEST_P(TerminalPresenterTest, NothingIsWrittenWhenStandardOutputIsNoTerminal) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  bool opened = true;
  OnPty([&] {
    dup2(ends[1], STDOUT_FILENO);
    opened = presenter().Open();
  });
  close(ends[1]);
  char byte;
  EXPECT_EQ(read(ends[0], &byte, 1), 0) << "nothing written to the pipe";
  close(ends[0]);
  EXPECT_FALSE(opened);
  EXPECT_EQ(TakeHeard(), "");
}

TEST_P(TerminalPresenterTest, AReplyAfterTheDeadlineNeverReachesThePrompt) {
  answerLate_ = true;
  typedAfterReply_ = "ab\r";
  bool opened = true;
  std::string line;
  OnPty([&] {
    opened = presenter().Open();
    openReturned_ = true;
    line = ConsoleReadLine(hsFunction);
  });
  EXPECT_FALSE(opened) << "no answer within the deadline: no image terminal";
  EXPECT_EQ(line, "ab");
  const std::string echoed = TakeHeard();
  EXPECT_EQ(echoed.find("63;"), std::string::npos) << testing::PrintToString(echoed);
}

INSTANTIATE_TEST_SUITE_P(Protocols, TerminalPresenterTest, testing::Values(ipKitty, ipSixel),
                         [](const auto& info) {
                           return std::string(info.param == ipKitty ? "Kitty" : "Sixel");
                         });

}  // namespace
