// SPDX-License-Identifier: MIT
// The terminal presenter on terminals of awkward sizes, through a pty whose other side is
// a scripted terminal: absurd size reports (cells of a million pixels, text areas beyond
// any screen) give a picture at a sane scale, and a sixel sweep step costs a few hundred
// bytes whether the terminal says its pixels or not and however short its text area is.
// What the presenter writes is decoded as the terminal would show it and compared with
// the frame pixel for pixel.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include "platform/console/console.h"
#include "platform/display/image_presenter.h"
#include "platform/graph/library.h"
#include "tests/display/encoder_frames.h"
#include "tests/display/kitty_decoder.h"
#include "tests/display/sixel_decoder.h"

namespace {

constexpr std::string_view KittyOk = "\x1b_Gi=31;OK\x1b\\";
constexpr std::string_view KittyAttributes = "\x1b[?62;22c";
constexpr std::string_view SixelAttributes = "\x1b[?63;1;2;4;6;9;15;16;22;28c";
// Written by the test after a step: once the terminal side has read it, it has read
// everything the step wrote before it.
constexpr std::string_view Mark = "\x1b]talvir-test-mark\x07";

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

class TerminalBoundsTest : public testing::TestWithParam<Terminal> {
 protected:
  void SetUp() override {
    winsize size = GetParam().Size;
    ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, &size), 0);
    savedInput_ = dup(STDIN_FILENO);
    savedOutput_ = dup(STDOUT_FILENO);
    reader_ = std::thread([this] { ReadTerminal(); });
    std::string error;
    ASSERT_TRUE(LoadGoldenFrame(GoldenScreens[0], frame_, error)) << error;
    ForgetTerminalAnswers();
    const char* term = std::getenv("TERM");
    savedTerm_ = term ? term : "";
    setenv("TERM", "xterm", 1);
    unsetenv("TMUX");
    unsetenv("STY");
    OnPty([] { InitConsole(); });
  }

  void TearDown() override {
    OnPty([this] { presenter().Close(); });
    OnPty([] { RestoreConsole(); });
    InitConsole();
    stop_ = true;
    reader_.join();
    if (savedTerm_.empty()) unsetenv("TERM");
    else setenv("TERM", savedTerm_.c_str(), 1);
    close(savedInput_);
    close(savedOutput_);
    close(master_);
    close(slave_);
  }

  const Presenter& presenter() {
    WantTerminalProtocol(GetParam().Protocol);
    return TerminalImagePresenter;
  }

  // Hands the presenter the frame as the library does: what changed in the rows drawn.
  void PresentRows(int first, int last) {
    const FrameView view = frame_.View();
    presenter().Present(view, TakeFrameChanges(view, {first, last, 0, view.Width - 1}));
  }

  // Runs step with standard input and output on the pty, then waits until the terminal
  // side has read everything it wrote.
  template <typename Step>
  void OnPty(Step step) {
    std::fflush(stdout);
    dup2(slave_, STDIN_FILENO);
    dup2(slave_, STDOUT_FILENO);
    step();
    dup2(savedInput_, STDIN_FILENO);
    dup2(savedOutput_, STDOUT_FILENO);
    ASSERT_EQ(write(slave_, Mark.data(), Mark.size()), static_cast<ssize_t>(Mark.size()));
    std::unique_lock<std::mutex> lock(mutex_);
    const bool marked = heardMark_.wait_for(lock, std::chrono::seconds(60), [this] {
      return heard_.find(Mark) != std::string::npos;
    });
    ASSERT_TRUE(marked) << "the terminal side read everything";
    heard_.erase(heard_.find(Mark), Mark.size());
  }

  std::string TakeHeard() {
    std::lock_guard<std::mutex> lock(mutex_);
    return std::exchange(heard_, std::string());
  }

  std::string Replies() const {
    std::string replies(GetParam().Protocol == ipKitty ? KittyOk : "");
    if (asked_size_) replies += GetParam().SizeReplies;
    replies += GetParam().Protocol == ipKitty ? KittyAttributes : SixelAttributes;
    return replies;
  }

  void ReadTerminal() {
    bool answered = false;
    while (!stop_) {
      pollfd watched{master_, POLLIN, 0};
      if (poll(&watched, 1, 20) <= 0) continue;
      char buffer[65536];
      const ssize_t got = read(master_, buffer, sizeof buffer);
      if (got <= 0) return;
      std::lock_guard<std::mutex> lock(mutex_);
      heard_.append(buffer, static_cast<size_t>(got));
      heardMark_.notify_all();
      if (answered || heard_.find("\x1b[c") == std::string::npos) continue;
      asked_size_ = heard_.find("\x1b[16t") != std::string::npos;
      const std::string reply = Replies();
      [[maybe_unused]] ssize_t written = write(master_, reply.data(), reply.size());
      answered = true;
      heard_.clear();
    }
  }

  void OpenAndShow() {
    bool opened = false;
    OnPty([&] {
      opened = presenter().Open();
      presenter().SetMode(640, 480, 4, 3);
      PresentRows(0, 479);
      presenter().Show();
    });
    ASSERT_TRUE(opened);
  }

  // One sweep step drawn and presented: a point and its column's strip mark.
  void Step(int column) {
    frame_ = WithSweepStep(frame_, column, 40 + column * 37 % 400, 14, 455, column % 2 ? 1 : 4);
    OnPty([&] { PresentRows(40, 463); });
  }

  OwnedFrame frame_;
  int master_ = -1;
  int slave_ = -1;
  int savedInput_ = -1;
  int savedOutput_ = -1;
  std::thread reader_;
  std::mutex mutex_;
  std::condition_variable heardMark_;
  std::string heard_;
  std::string savedTerm_;
  bool asked_size_ = false;
  std::atomic<bool> stop_{false};
};

size_t EndOfString(const std::string& bytes, size_t from) {
  const size_t end = bytes.find("\x1b\\", from);
  return end == std::string::npos ? bytes.size() : end + 2;
}

// "ESC [ row ; column H": the cursor's cell, false for anything else.
bool CursorMove(std::string_view rest, int& row, int& column, size_t& length) {
  const size_t end = rest.find('H');
  if (!rest.starts_with("\x1b[") || end == std::string_view::npos || end > 12) return false;
  const std::string numbers(rest.substr(2, end - 2));
  const size_t semicolon = numbers.find(';');
  if (semicolon == std::string::npos || semicolon == 0 || semicolon + 1 == numbers.size() ||
      numbers.find_first_not_of("0123456789;") != std::string::npos)
    return false;
  row = std::stoi(numbers);
  column = std::stoi(numbers.substr(semicolon + 1));
  length = end + 1;
  return true;
}

RgbImage Blank(int width, int height) {
  RgbImage image;
  image.Width = width;
  image.Height = height;
  image.Pixels.assign(static_cast<size_t>(width) * height * 3, 0);
  return image;
}

// The bytes applied to a sixel terminal's screen (its pixels, unclipped by its text
// area): an image at the top-left corner while sixel scrolling is off, else at the
// cursor's text cell, which is never beyond the last row and column; "ESC [ 2 J"
// clears. False with a reason for a bad image.
bool ShowSixel(const std::string& bytes, const Terminal& terminal, RgbImage& screen,
               std::string& error) {
  bool atOrigin = false;
  int row = 1;
  int column = 1;
  for (size_t at = 0; at < bytes.size();) {
    const std::string_view rest = std::string_view(bytes).substr(at);
    size_t length = 0;
    if (rest.starts_with("\x1bP")) {
      const size_t end = EndOfString(bytes, at);
      SixelPicture picture;
      if (!DecodeSixel(bytes.substr(at, end - at), picture, error)) return false;
      if (!atOrigin && terminal.CellHeight == 0) {
        error = "an image at the cursor where the text cells are unknown";
        return false;
      }
      PasteAt(screen, picture.Picture, atOrigin ? 0 : (column - 1) * terminal.CellWidth,
              atOrigin ? 0 : (row - 1) * terminal.CellHeight, picture.Painted);
      at = end;
    } else if (rest.starts_with("\x1b[?80h") || rest.starts_with("\x1b[?80l")) {
      atOrigin = rest[5] == 'h';
      at += 6;
    } else if (rest.starts_with("\x1b[2J")) {
      std::fill(screen.Pixels.begin(), screen.Pixels.end(), 0);
      at += 4;
    } else if (rest.starts_with("\x1b[H")) {
      row = column = 1;
      at += 3;
    } else if (CursorMove(rest, row, column, length)) {
      row = std::min<int>(row, terminal.Size.ws_row);        // a terminal keeps the cursor
      column = std::min<int>(column, terminal.Size.ws_col);  // on its screen
      at += length;
    } else {
      ++at;
    }
  }
  return true;
}

std::string KittyCommands(const std::string& bytes) {
  std::string commands;
  for (size_t at = bytes.find("\x1b_G"); at != std::string::npos; at = bytes.find("\x1b_G", at)) {
    const size_t end = EndOfString(bytes, at);
    commands += bytes.substr(at, end - at);
    at = end;
  }
  return commands;
}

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
  RgbImage screen = Blank(640 * scale, 480 * scale);
  ASSERT_TRUE(ShowSixel(bytes, terminal, screen, error)) << error;
  EXPECT_EQ(CompareImages(AsPercentages(expected), screen, TALVIR_ACTUAL_DIR, name.c_str()), "");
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
