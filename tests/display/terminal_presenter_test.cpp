// SPDX-License-Identifier: MIT
// The terminal presenter through a pty whose other side is a scripted terminal: what it
// writes, decoded as a kitty or sixel terminal would show it, must be the frame after
// the whole frame and any number of changed-rows updates, at the scale that fits the
// terminal's pixels, and again after a resize; hiding leaves no image and the cursor on.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include "platform/console/console.h"
#include "platform/console/tty.h"
#include "platform/display/image_presenter.h"
#include "platform/graph/library.h"
#include "tests/display/encoder_frames.h"
#include "tests/display/kitty_decoder.h"
#include "tests/display/sixel_decoder.h"

namespace {

constexpr std::string_view KittyReply = "\x1b_Gi=31;OK\x1b\\\x1b[?62;22c";
constexpr std::string_view SixelReply = "\x1b[?63;1;2;4;6;9;15;16;22;28c";
constexpr std::string_view ReadMark = "\x1b]talvir-read-mark\x07";   // no presenter writes it

// Standard input and output on the pty's terminal side while a step of the test runs.
class TerminalPresenterTest : public testing::TestWithParam<ImageProtocol> {
 protected:
  void SetUp() override {
    winsize size{40, 110, 660, 520};      // xterm's 110x40 cells of 6x13 pixels
    ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, &size), 0);
    savedInput_ = dup(STDIN_FILENO);
    savedOutput_ = dup(STDOUT_FILENO);
    reader_ = std::thread([this] { ReadTerminal(); });
    std::string error;
    ASSERT_TRUE(LoadGoldenFrame(GoldenScreens[0], frame_, error)) << error;
    ForgetTerminalAnswers();
    const char* term = std::getenv("TERM");
    savedTerm_ = term ? term : "";
    setenv("TERM", "xterm", 1);       // a terminal that may be asked, wherever the test runs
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
    WantTerminalProtocol(GetParam());
    return TerminalImagePresenter;
  }

  // Hands the presenter the frame as the library does: what changed in the rows drawn.
  void PresentRows(int first, int last) {
    const FrameView view = frame_.View();
    presenter().Present(view, TakeFrameChanges(view, {first, last, 0, view.Width - 1}));
  }

  // Runs step with standard input and output on the pty, then waits until the
  // terminal side has read everything: a mark written after the step has come through
  // (and is taken out again).
  template <typename Step>
  void OnPty(Step step) {
    std::fflush(stdout);
    dup2(slave_, STDIN_FILENO);
    dup2(slave_, STDOUT_FILENO);
    step();
    dup2(savedInput_, STDIN_FILENO);
    dup2(savedOutput_, STDOUT_FILENO);
    [[maybe_unused]] ssize_t written = write(slave_, ReadMark.data(), ReadMark.size());
    std::unique_lock<std::mutex> lock(mutex_);
    const bool through = heardMore_.wait_for(lock, std::chrono::seconds(60), [this] {
      return heard_.find(ReadMark) != std::string::npos;
    });
    if (through) heard_.erase(heard_.find(ReadMark), ReadMark.size());
    else ADD_FAILURE() << "the terminal side never read what the step wrote";
  }

  // What the terminal received since the last call.
  std::string TakeHeard() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::string heard = std::move(heard_);
    heard_.clear();
    return heard;
  }

  std::string Heard() {
    std::lock_guard<std::mutex> lock(mutex_);
    return heard_;
  }

  void ReadTerminal() {
    bool answered = false;
    bool asked = false;
    while (!stop_) {
      if (asked && !answered && openReturned_) {
        std::lock_guard<std::mutex> lock(mutex_);
        Answer(answered);
      }
      pollfd watched{master_, POLLIN, 0};
      if (poll(&watched, 1, 20) <= 0) continue;
      char buffer[65536];
      const ssize_t got = read(master_, buffer, sizeof buffer);
      if (got <= 0) return;
      std::lock_guard<std::mutex> lock(mutex_);
      heard_.append(buffer, static_cast<size_t>(got));
      heardMore_.notify_all();
      if (answered || heard_.find("\x1b[c") == std::string::npos) continue;
      asked = true;
      if (!answerLate_) Answer(answered);
    }
  }

  void Answer(bool& answered) {
    std::string reply(GetParam() == ipKitty ? KittyReply : SixelReply);
    reply += typedAfterReply_;
    [[maybe_unused]] ssize_t written = write(master_, reply.data(), reply.size());
    answered = true;
    heard_.clear();
  }

  // Opens the presenter and shows the frame: the first whole frame.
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

  // One sweep step drawn and presented: its rows only are handed over.
  void Step(int column) {
    frame_ = WithSweepStep(frame_, column, 40 + column % 400, 14, 455, column % 2 ? 1 : 4);
    OnPty([&] { PresentRows(40, 463); });
  }

  OwnedFrame frame_;
  int master_ = -1;
  int slave_ = -1;
  int savedInput_ = -1;
  int savedOutput_ = -1;
  std::thread reader_;
  std::mutex mutex_;
  std::condition_variable heardMore_;
  std::string heard_;
  std::string savedTerm_;
  std::atomic<bool> answerLate_{false};      // the terminal answers once Open returned
  std::atomic<bool> openReturned_{false};
  std::string typedAfterReply_;       // keys the user types right after the reply
  std::atomic<bool> stop_{false};
};

// The screen a terminal would show after the bytes, for either protocol. Sixel images
// go to the cursor's text cell (6x13 pixels) unless sixel scrolling is off; "ESC [ 2 J"
// clears. Kitty: the one image's pixels.
struct Shown {
  RgbImage Screen;
  int Images = 0;
  std::string Error;
};

size_t EndOfString(const std::string& bytes, size_t from) {
  const size_t end = bytes.find("\x1b\\", from);
  return end == std::string::npos ? bytes.size() : end + 2;
}

// "ESC [ row ; column H": the cursor's cell, false for anything else.
bool CursorMove(std::string_view rest, int& row, int& column, size_t& length) {
  const size_t end = rest.find('H');
  if (!rest.starts_with("\x1b[") || end == std::string_view::npos || end > 10) return false;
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

Shown ShowSixel(const std::string& bytes, RgbImage screen) {
  Shown shown;
  bool atOrigin = false;
  int row = 1;
  int column = 1;
  for (size_t at = 0; at < bytes.size();) {
    const std::string_view rest = std::string_view(bytes).substr(at);
    size_t length = 0;
    if (rest.starts_with("\x1bP")) {
      const size_t end = EndOfString(bytes, at);
      SixelPicture picture;
      if (!DecodeSixel(bytes.substr(at, end - at), picture, shown.Error)) return shown;
      PasteAt(screen, picture.Picture, atOrigin ? 0 : (column - 1) * 6,
              atOrigin ? 0 : (row - 1) * 13, picture.Painted);
      ++shown.Images;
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
      at += length;
    } else {
      ++at;
    }
  }
  shown.Screen = screen;
  return shown;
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

RgbImage Blank(int width, int height) {
  RgbImage image;
  image.Width = width;
  image.Height = height;
  image.Pixels.assign(static_cast<size_t>(width) * height * 3, 0);
  return image;
}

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
    const Shown shown = ShowSixel(bytes, Blank(640, 480));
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
    const Shown shown = ShowSixel(bytes, Blank(640 * scale, 480 * scale));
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
