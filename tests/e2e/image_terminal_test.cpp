// SPDX-License-Identifier: MIT
// The real program inside terminals that show images, each under its own Xvfb, started
// with no display to open a window on: xterm as a VT340 (sixel) and kitty (its graphics
// protocol). The session runs under script(1), which keeps everything the program
// wrote in a file, so the dialogue can be read while the terminal shows it.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/dialogue_texts.h"
#include "tests/support/png.h"
#include "tests/support/process.h"
#include "tests/support/xvfb.h"

namespace {

namespace fs = std::filesystem;

constexpr int SweepTimeoutMs = 150000;    // the sweep itself takes 64 s
constexpr int StepTimeoutMs = 30000;     // generous: kitty renders in software
constexpr int WindowTimeoutMs = 60000;
constexpr std::string_view FarewellKey = "per continuare";
constexpr std::string_view Redisplay = "\x1b[2J\x1b[H\x1b[?25l";   // the plot screen shown anew
constexpr int SweepImages = 10;

// Everything after the last occurrence of text in the log.
std::string After(const std::string& log, std::string_view text) {
  const size_t at = log.rfind(text);
  return at == std::string::npos ? std::string() : log.substr(at + text.size());
}

enum TerminalKind : int { tkXtermSixel, tkKitty };

// A sixel colour goes through whole percentages on its way to the screen.
uint8_t ThroughPercent(uint8_t value) {
  const long percent = std::lround(value * 100.0 / 255.0);
  return static_cast<uint8_t>((percent * 255 + 50) / 100);
}

std::string ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class ImageTerminal : public testing::TestWithParam<TerminalKind> {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/talvir-imageterm-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    Dir = pattern;
    ASSERT_TRUE(StartXvfb(Server, 800, 600));
    std::string error;
    ASSERT_TRUE(ReadPng(std::string(TALVIR_GOLDEN_DIR) + "/sin_x_zoom50.png", Golden, error))
        << error;
    if (GetParam() == tkXtermSixel)
      for (uint8_t& value : Golden.Pixels) value = ThroughPercent(value);
    const std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
    Interactive = name.find("Suspend") != std::string::npos;
    if (Interactive) WriteShellSession();
    else WriteSession();
    ASSERT_EQ(mkfifo((Dir / "go").c_str(), 0600), 0);
    ASSERT_TRUE(StartChild(Terminal, TerminalCommand()));
    Window = WaitForTerminalWindow();
    ASSERT_FALSE(Window.empty()) << "the terminal's window did not appear";
    ASSERT_TRUE(LetTheSessionGo()) << "the session never started";
  }

  // The terminal, its shell, script(1) in its own session and the program below it.
  void TearDown() override {
    KillChild(Terminal);
    StopXvfb(Server);
    std::error_code ignored;
    if (!HasFailure()) fs::remove_all(Dir, ignored);
  }

  // The session: the terminal's settings before and after, the program with no display,
  // its exit code, then a pause that keeps the terminal open for the last screenshot.
  void WriteSession() {
    const std::string inner = "stty -g > " + (Dir / "before").string() + "; env -u DISPLAY" +
                              " -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " TALVIR_PROGRAM +
                              "; echo $? > " + (Dir / "code").string() + "; stty -g > " +
                              (Dir / "after").string();
    std::ofstream session(Dir / "session.sh");
    session << "#!/bin/sh\n" << SessionGate() << "export TALVIR_HISTORY=0\nscript -q -f -c '"
            << inner << "' " << (Dir / "log").string() << "\nsleep 600\n";
    session.close();
    fs::permissions(Dir / "session.sh", fs::perms::owner_all);
  }

  // An interactive shell with job control instead, whose lines the test types.
  void WriteShellSession() {
    std::ofstream session(Dir / "session.sh");
    session << "#!/bin/sh\n" << SessionGate() << "export TALVIR_HISTORY=0\nscript -q -f -c 'sh -i' "
            << (Dir / "log").string() << "\nsleep 600\n";
    session.close();
    fs::permissions(Dir / "session.sh", fs::perms::owner_all);
  }

  // The session waits until the test lets it go, once the terminal's window is shown:
  // the program's first question to the terminal then finds it up and answering.
  std::string SessionGate() { return "read go < " + (Dir / "go").string() + "\n"; }

  bool LetTheSessionGo() {
    int gate = -1;
    // Opening without blocking fails until the session opens the other end.
    WaitFor([&] { return (gate = open((Dir / "go").c_str(), O_WRONLY | O_NONBLOCK)) >= 0; },
            WindowTimeoutMs);
    if (gate < 0) return false;
    const bool written = write(gate, "\n", 1) == 1;
    close(gate);
    return written;
  }

  bool TypeLine(const std::string& line) { return TypeText(line) && Type("Return"); }

  ChildOptions TerminalCommand() {
    std::vector<std::string> environment = EnvironmentFor(Server);
    const std::string session = (Dir / "session.sh").string();
    if (GetParam() == tkXtermSixel)
      return {{"xterm", "-ti", "vt340", "-fn", "fixed", "-geometry", "110x40+0+0", "-e", session},
              environment, coPipe};
    environment = WithVariable(environment, "LIBGL_ALWAYS_SOFTWARE", "1");
    return {{"kitty", "--config", "NONE", "-o", "remember_window_size=no", "-o",
             "initial_window_width=700", "-o", "initial_window_height=560", session},
            environment, coPipe};
  }

  std::string WaitForTerminalWindow() {
    const char* kind = GetParam() == tkXtermSixel ? "xterm" : "kitty";
    std::string window;
    WaitFor(
        [&] {
          const CommandResult found =
              RunOnDisplay(Server, {"xdotool", "search", "--onlyvisible", "--class", kind});
          if (found.Status != 0 || found.Output.empty()) return false;
          window = found.Output.substr(0, found.Output.find('\n'));
          return true;
        },
        WindowTimeoutMs);
    return window;
  }

  // Whether the program runs and its terminal is in raw mode, as while it reads an
  // answer: keys typed before that would be echoed by the terminal itself.
  bool ProgramReadsKeys() {
    const pid_t program = FindDescendant(Terminal.Pid, "talvir");
    if (program < 0) return false;
    const std::string input = "/proc/" + std::to_string(program) + "/fd/0";
    const int terminal = open(input.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
    if (terminal < 0) return false;
    termios settings{};
    const bool raw = tcgetattr(terminal, &settings) == 0 && (settings.c_lflag & ICANON) == 0;
    close(terminal);
    return raw;
  }

  std::string Log() { return ReadWhole(Dir / "log"); }

  bool WaitFor(const std::function<bool()>& done, int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return done();
  }

  bool WaitForLog(std::string_view text, int count, int timeoutMs = StepTimeoutMs) {
    return WaitFor([&] { return CountOf(Log(), text) >= count; }, timeoutMs);
  }

  bool Type(const std::string& keys) { return SendKeys(Server, Window, keys); }

  bool TypeText(const std::string& text) {
    return RunOnDisplay(Server, {"xdotool", "type", "--delay", "20", text}).Status == 0;
  }

  // Whether the screenshot holds the golden picture anywhere near the top-left corner
  // (inside the terminal's border).
  bool ShowsGolden(const RgbImage& shot) {
    for (int top = 0; top <= 8; ++top)
      for (int left = 0; left <= 8; ++left)
        if (Matches(shot, left, top)) return true;
    return false;
  }

  bool Matches(const RgbImage& shot, int left, int top) {
    if (shot.Width < left + Golden.Width || shot.Height < top + Golden.Height) return false;
    for (int y = 0; y < Golden.Height; ++y) {
      const uint8_t* row = &shot.Pixels[(static_cast<size_t>(y + top) * shot.Width + left) * 3];
      const uint8_t* want = &Golden.Pixels[static_cast<size_t>(y) * Golden.Width * 3];
      if (!std::equal(want, want + Golden.Width * 3, row)) return false;
    }
    return true;
  }

  bool WaitForWholePlot(RgbImage& shot) {
    return WaitFor([&] { return TakeScreenshot(Server, shot) && ShowsGolden(shot); },
                   SweepTimeoutMs);
  }

  // Answers the two questions with sin(x) and the default zoom. Called through
  // ASSERT_NO_FATAL_FAILURE, so that the test stops at its first failure.
  void StartPlot() {
    ASSERT_TRUE(WaitForLog(texts::FunctionPrompt, 1)) << Log();
    ASSERT_TRUE(WaitFor([&] { return ProgramReadsKeys(); }, StepTimeoutMs))
        << "the program never read keys at the prompt";
    ASSERT_TRUE(TypeText("sin(x)"));
    ASSERT_TRUE(Type("Return"));
    ASSERT_TRUE(WaitForLog(texts::ZoomPrompt, 1)) << Log();
    ASSERT_TRUE(Type("Return"));
  }

  // Waits until the sweep is well under way: a number of images sent since the plot
  // screen was last shown.
  bool WaitForSweepUnderway() {
    return WaitFor(
        [&] {
          const std::string shown = After(Log(), Redisplay);
          return CountOf(shown, "\x1b_G") + CountOf(shown, "\x1bP") >= SweepImages;
        },
        StepTimeoutMs);
  }

  // The program's exit code once it ended; -1 if it did not.
  int WaitForExit() {
    if (!WaitFor([&] { return fs::exists(Dir / "after") && fs::file_size(Dir / "after") > 0; },
                 StepTimeoutMs))
      return -1;
    return std::atoi(ReadWhole(Dir / "code").c_str());
  }

  bool Interactive = false;
  fs::path Dir;
  XServer Server;
  Child Terminal;
  std::string Window;
  RgbImage Golden;
};

// dash's own prompt.
std::string ShellPrompt() { return geteuid() == 0 ? "# " : "$ "; }

TEST_P(ImageTerminal, ShowsTheWholePlotThenAKeyReturnsToThePromptAndCtrlCRestoresTheTerminal) {
  ASSERT_NO_FATAL_FAILURE(StartPlot());
  RgbImage shot;
  ASSERT_TRUE(WaitForWholePlot(shot))
      << CompareImages(Golden, shot, TALVIR_ACTUAL_DIR, "imageterm-sweep");
  ASSERT_TRUE(Type("space"));
  ASSERT_TRUE(WaitForLog(texts::FunctionPrompt, 2)) << "no prompt after the plot";
  const std::string log = Log();
  EXPECT_NE(log.find("\x1b[?25l"), std::string::npos) << "the cursor was hidden for the image";
  const std::string afterPlot = After(log, "\x1b[?25l");
  EXPECT_NE(afterPlot.find("\x1b[?25h"), std::string::npos) << "the cursor is shown again";
  EXPECT_EQ(After(log, "\x1b[?25h").find("\x1bP"), std::string::npos) << "no image at the prompt";

  ASSERT_TRUE(Type("ctrl+c"));
  ASSERT_TRUE(WaitForLog("Runtime error 255", 1)) << "Ctrl-C did not end the program";
  ASSERT_TRUE(WaitForLog(FarewellKey, 1));
  ASSERT_TRUE(Type("space"));
  EXPECT_EQ(WaitForExit(), 255);
  EXPECT_EQ(ReadWhole(Dir / "before"), ReadWhole(Dir / "after"));
  const std::string tail = After(Log(), texts::FunctionPrompt);
  EXPECT_EQ(tail.find("\x1b_G"), std::string::npos) << "no reply or image after the prompt";
  EXPECT_EQ(tail.find("\x1bP"), std::string::npos);
  EXPECT_NE(tail.find("\x1b[?1049l"), std::string::npos) << "back on the normal screen";
}

TEST_P(ImageTerminal, AResizeDuringTheSweepRedrawsTheWholeScreen) {
  ASSERT_NO_FATAL_FAILURE(StartPlot());
  ASSERT_TRUE(WaitForLog(Redisplay, 1)) << "the plot screen was never shown";
  ASSERT_TRUE(WaitForSweepUnderway()) << "the sweep did not go on";
  ASSERT_TRUE(ResizeWindow(Server, Window, 760, 580));
  ASSERT_TRUE(WaitForLog(Redisplay, 2)) << "no redraw after the resize";
  RgbImage shot;
  EXPECT_TRUE(WaitForWholePlot(shot))
      << CompareImages(Golden, shot, TALVIR_ACTUAL_DIR, "imageterm-resized");
}

TEST_P(ImageTerminal, SigtermDuringTheSweepLeavesTheTerminalAsItWas) {
  ASSERT_NO_FATAL_FAILURE(StartPlot());
  ASSERT_TRUE(WaitForLog(Redisplay, 1)) << "the plot screen was never shown";
  ASSERT_TRUE(WaitForSweepUnderway()) << "the sweep did not go on";
  const pid_t program = FindDescendant(Terminal.Pid, "talvir");
  ASSERT_GT(program, 0);
  ASSERT_EQ(kill(program, SIGTERM), 0);
  EXPECT_EQ(WaitForExit(), 128 + SIGTERM);
  EXPECT_EQ(ReadWhole(Dir / "before"), ReadWhole(Dir / "after"));
  const std::string tail = After(Log(), "\x1b[?25l");
  EXPECT_NE(tail.find("\x1b[?25h"), std::string::npos) << "the cursor is shown again";
  EXPECT_NE(tail.find("\x1b[?1049l"), std::string::npos) << "back on the normal screen";
  EXPECT_EQ(After(Log(), "\x1b[?1049l").find("\x1b_G"), std::string::npos);
}

TEST_P(ImageTerminal, SuspendAndResumeDuringTheSweepRedrawTheWholePlot) {
  ASSERT_TRUE(WaitForLog(ShellPrompt(), 1)) << Log();
  ASSERT_TRUE(TypeLine("stty -g > " + (Dir / "before").string()));
  ASSERT_TRUE(TypeLine("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " TALVIR_PROGRAM));
  ASSERT_NO_FATAL_FAILURE(StartPlot());
  ASSERT_TRUE(WaitForLog(Redisplay, 1)) << "the plot screen was never shown";
  ASSERT_TRUE(WaitForSweepUnderway()) << "the sweep did not go on";
  ASSERT_TRUE(Type("ctrl+z"));
  ASSERT_TRUE(WaitFor([&] { return After(Log(), Redisplay).find("\x1b[?1049l") != std::string::npos; },
                      StepTimeoutMs))
      << "the normal screen is not back while stopped";
  const std::string stopped = After(Log(), Redisplay);
  EXPECT_NE(stopped.find("\x1b[?25h"), std::string::npos) << "the cursor is shown while stopped";
  ASSERT_TRUE(WaitForLog(ShellPrompt(), 2));
  ASSERT_TRUE(TypeLine("fg"));
  ASSERT_TRUE(WaitForLog(Redisplay, 2)) << "no redraw after the resume";
  RgbImage shot;
  ASSERT_TRUE(WaitForWholePlot(shot))
      << CompareImages(Golden, shot, TALVIR_ACTUAL_DIR, "imageterm-resumed");
  ASSERT_TRUE(Type("space"));
  ASSERT_TRUE(WaitForLog(texts::FunctionPrompt, 2)) << "no prompt after the plot";
  ASSERT_TRUE(Type("ctrl+c"));
  ASSERT_TRUE(WaitForLog(FarewellKey, 1));
  ASSERT_TRUE(Type("space"));
  ASSERT_TRUE(WaitForLog(ShellPrompt(), 3));
  ASSERT_TRUE(TypeLine("echo $? > " + (Dir / "code").string() + "; stty -g > " +
                       (Dir / "after").string()));
  EXPECT_EQ(WaitForExit(), 255);
  EXPECT_EQ(ReadWhole(Dir / "before"), ReadWhole(Dir / "after"));
}

INSTANTIATE_TEST_SUITE_P(Terminals, ImageTerminal, testing::Values(tkXtermSixel, tkKitty),
                         [](const auto& info) {
                           return std::string(info.param == tkXtermSixel ? "XtermSixel" : "Kitty");
                         });

}  // namespace
