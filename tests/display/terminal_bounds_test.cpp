// SPDX-License-Identifier: MIT
// The terminal presenter on terminals of awkward sizes, through a pty whose other side is
// a scripted terminal: absurd size reports (cells of a million pixels, text areas beyond
// any screen) give a picture at a sane scale, and a sixel sweep step costs a few hundred
// bytes whether the terminal says its pixels or not and however short its text area is.
// What the presenter writes is decoded as the terminal would show it and compared with
// the frame pixel for pixel.
#include <gtest/gtest.h>
#include <pty.h>

#include <algorithm>
#include <string>

#include "platform/display/image_presenter.h"
#include "tests/display/encoder_frames.h"
#include "tests/display/kitty_decoder.h"
#include "tests/display/pty_terminal.h"
#include "tests/display/terminal_screen.h"

namespace {

constexpr std::string_view KittyOk = "\x1b_Gi=31;OK\x1b\\";
constexpr std::string_view KittyAttributes = "\x1b[?62;22c";
constexpr std::string_view SixelAttributes = "\x1b[?63;1;2;4;6;9;15;16;22;28c";

struct Terminal {
  const char* Name;
  ImageProtocol Protocol;
  winsize Size;             // rows, columns, pixels across, pixels down (0: not known)
  const char* SizeReplies;  // the replies to the window-size reports, where asked
  int Scale;                // the scale the picture must be shown at
  int CellWidth;            // the text cell the cursor places a sixel image by
  int CellHeight;
};

void PrintTo(const Terminal& terminal, std::ostream* out) { *out << terminal.Name; }

class TerminalBoundsTest : public PtyTerminalTest, public testing::WithParamInterface<Terminal> {
 protected:
  winsize WindowSize() const override { return GetParam().Size; }
  ImageProtocol Protocol() const override { return GetParam().Protocol; }

  // The kitty check's answer, the window sizes where they were asked, and the device
  // attributes.
  std::string ProbeReply(const std::string& heard) override {
    std::string replies(GetParam().Protocol == ipKitty ? KittyOk : "");
    if (heard.find("\x1b[16t") != std::string::npos) replies += GetParam().SizeReplies;
    replies += GetParam().Protocol == ipKitty ? KittyAttributes : SixelAttributes;
    return replies;
  }

  // One sweep step drawn and presented: a point and its column's strip mark.
  void Step(int column) {
    frame_ = WithSweepStep(frame_, column, 40 + column * 37 % 400, 14, 455, column % 2 ? 1 : 4);
    OnPty([&] { PresentRows(40, 463); });
  }
};

// The screen the bytes leave, compared with the frame at the terminal's scale.
void ExpectTheFrame(const std::string& bytes, const OwnedFrame& frame, const Terminal& terminal) {
  const int scale = terminal.Scale;
  const RgbImage expected = ScaledPicture(frame.View(), scale, 0, 480 * scale);
  const std::string name = std::string("terminal-bounds-") + terminal.Name;
  std::string error;
  if (terminal.Protocol == ipKitty) {
    KittyScreen screen;
    ASSERT_TRUE(ApplyKitty(screen, KittyCommands(bytes), error)) << error;
    ASSERT_EQ(screen.Images.size(), 1u) << "one image";
    EXPECT_EQ(CompareImages(expected, screen.Images.begin()->second, TALVIR_ACTUAL_DIR,
                            name.c_str()), "");
    return;
  }
  const SixelTerminal sixel{terminal.CellWidth, terminal.CellHeight, terminal.Size.ws_row,
                            terminal.Size.ws_col};
  const Shown shown = ShowSixel(bytes, sixel, Blank(640 * scale, 480 * scale));
  ASSERT_EQ(shown.Error, "");
  EXPECT_EQ(CompareImages(AsPercentages(expected), shown.Screen, TALVIR_ACTUAL_DIR,
                          name.c_str()), "");
}

// A sweep step sends its point and strip mark, not the frame, on any terminal: a few
// hundred bytes, which show exactly the frame after the step.
TEST_P(TerminalBoundsTest, ASweepStepSendsAFewHundredBytesAndShowsTheFrame) {
  OpenAndShow();
  std::string bytes = TakeHeard();
  ASSERT_NE(bytes.find(GetParam().Protocol == ipKitty ? "\x1b_G" : "\x1bP"), std::string::npos)
      << "the whole frame is sent";
  size_t largestStep = 0;
  for (int column = 0; column < 60; ++column) {
    Step(column * 10);
    const std::string step = TakeHeard();
    largestStep = std::max(largestStep, step.size());
    bytes += step;
  }
  EXPECT_LE(largestStep, 300u) << "a sweep step sends its point and strip mark";
  ExpectTheFrame(bytes, frame_, GetParam());
}

// 640 x 480 at 6 x 13 pixel cells: xterm's 80 x 24 shows 480 x 312 pixels, its 110 x 40
// 660 x 520. Absurd sizes are not believed: the picture comes at scale 1, or at the
// largest a kitty picture may have (4096 pixels a side: scale 6 for 640 x 480).
const Terminal Terminals[] = {
    // name                    protocol  rows  cols  across  down   size replies                 scale cell
    {"sixel_110x40",           ipSixel, {40,   110,  660,    520},  "",                          1,    6,  13},
    {"sixel_80x24",            ipSixel, {24,   80,   480,    312},  "",                          1,    6,  13},
    {"sixel_no_pixels",        ipSixel, {40,   110,  0,      0},    "",                          1,    0,  0},
    {"sixel_said_80x24",       ipSixel, {24,   80,   0,      0},    "\x1b[4;312;480t\x1b[6;13;6t", 1,  6,  13},
    {"sixel_huge_cells",       ipSixel, {1000, 3000, 0,      0},    "\x1b[6;1000000;1000000t",   1,    0,  0},
    {"kitty_huge_cells",       ipKitty, {1000, 3000, 0,      0},    "\x1b[6;1000000;1000000t",   1,    0,  0},
    {"kitty_huge_area",        ipKitty, {40,   110,  0,      0},    "\x1b[4;40000;40000t",       1,    0,  0},
    {"kitty_just_below_limit", ipKitty, {40,   110,  0,      0},    "\x1b[4;32000;32000t",       6,    0,  0},
    {"kitty_largest_kernel",   ipKitty, {40,   110,  65535,  65535}, "",                         1,    0,  0},
    {"kitty_8k_screen",        ipKitty, {360,  1280, 7680,   4320}, "",                          6,    0,  0},
    {"kitty_110x40",           ipKitty, {40,   110,  660,    520},  "",                          1,    0,  0},
};

INSTANTIATE_TEST_SUITE_P(Terminals, TerminalBoundsTest, testing::ValuesIn(Terminals),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
