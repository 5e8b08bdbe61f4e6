// SPDX-License-Identifier: MIT
// End-to-end: the plot screen in the terminal's own text cells, inside tmux with no
// display at all (a pane runs an interactive sh). The whole plot must stand on the pane
// as the reviewed text golden has it, in colour; a key returns to the dialogue, which
// goes on; Ctrl-C, SIGTERM and Ctrl-Z leave the terminal as it was; a resize during the
// sweep, and fg after a stop, draw the screen anew.
#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/pane_fixture.h"
#include "support/dialogue_texts.h"
#include "support/process.h"

namespace {

constexpr std::string_view FunctionPrompt = texts::ShownFunctionPrompt;
constexpr std::string_view ZoomPrompt = texts::ShownZoomPrompt;
constexpr int SweepTimeoutMs = 150000;    // the sweep itself takes 64 s
constexpr int StepTimeoutMs = 15000;

// The program with no display to open a window on, in a UTF-8 locale.
constexpr std::string_view RunWithoutDisplay =
    "env -u SDL_VIDEODRIVER -u DISPLAY -u WAYLAND_DISPLAY LANG=C.UTF-8 \"$TALVIR\"; echo \"exit=$?\"";
// The same as a job of its own, for a stop: its exit code is echoed after fg.
constexpr std::string_view RunJobWithoutDisplay =
    "env -u SDL_VIDEODRIVER -u DISPLAY -u WAYLAND_DISPLAY LANG=C.UTF-8 \"$TALVIR\"";

std::string WithoutTrailingBlanks(const std::string& text) {
  std::istringstream lines(text);
  std::string line, out;
  while (std::getline(lines, line)) {
    line.erase(line.find_last_not_of(' ') + 1);
    out += line + "\n";
  }
  while (out.size() >= 2 && out.ends_with("\n\n")) out.pop_back();
  return out;
}

// The characters of a text golden: its first block of rows.
std::string GoldenCharacters(const std::string& name) {
  std::ifstream file(std::string(TALVIR_GOLDEN_DIR) + "/text/" + name + ".txt", std::ios::binary);
  std::stringstream whole;
  whole << file.rdbuf();
  const std::string text = whole.str();
  return WithoutTrailingBlanks(text.substr(0, text.find("\n\n") + 1));
}

class TextTerminal : public PaneTest {
 protected:
  // The visible screen only (the alternate screen has no history), with or without its
  // colours.
  std::string Visible(bool colours = false) {
    std::vector<std::string> arguments = {"capture-pane", "-p"};
    if (colours) arguments.push_back("-e");
    return WithoutTrailingBlanks(RunTmux(Session, arguments).Output);
  }

  bool Resize(int columns, int rows) {
    return RunTmux(Session, {"resize-window", "-x", std::to_string(columns), "-y", std::to_string(rows)})
               .ExitCode == 0;
  }

  bool WaitForVisible(const std::function<bool(const std::string&)>& done, int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      Screen = Visible();
      if (done(Screen)) return true;
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  }

  bool WaitForText(std::string_view text, int count = 1) {
    const bool shown = WaitForPaneText(Session, text, count, Screen, StepTimeoutMs);
    SettleAtPrompt();
    return shown;
  }

  // sin(x) at the default zoom, from a terminal of columns x rows.
  void StartPlot(int columns, int rows, std::string_view commandLine = RunWithoutDisplay) {
    ASSERT_TRUE(Resize(columns, rows));
    ASSERT_TRUE(RunInShell(Session, commandLine));
    ASSERT_TRUE(WaitForText(FunctionPrompt)) << Screen;
    ASSERT_TRUE(PressSteps(Session, {"sin(x)", "{Enter}"}));
    ASSERT_TRUE(WaitForText(ZoomPrompt)) << Screen;
    ASSERT_TRUE(PressSteps(Session, {"{Enter}"}));
  }

  bool WaitForWholePlot(const std::string& golden) {
    const std::string want = GoldenCharacters(golden);
    return WaitForVisible([&](const std::string& shown) { return shown == want; }, SweepTimeoutMs);
  }
};

TEST_F(TextTerminal, ShowsTheWholePlotThenAKeyReturnsToTheDialogueAndCtrlCRestoresTheTerminal) {
  ASSERT_NO_FATAL_FAILURE(StartPlot(80, 24));
  ASSERT_TRUE(WaitForWholePlot("sin_x_zoom50_80x24"))
      << Screen << "\nwanted:\n" << GoldenCharacters("sin_x_zoom50_80x24");
  const std::string coloured = Visible(true);
  EXPECT_NE(coloured.find("\x1b[93m"), std::string::npos) << "the curve in yellow";
  EXPECT_NE(coloured.find("\x1b[34m"), std::string::npos) << "the strip in blue";
  EXPECT_NE(coloured.find("\x1b[97m"), std::string::npos) << "the axes in white";

  ASSERT_TRUE(PressSteps(Session, {" "}));
  ASSERT_TRUE(WaitForText(FunctionPrompt)) << Screen;
  EXPECT_EQ(Visible().find("\u28C0"), std::string::npos) << "no braille left on the prompt's screen";
  ASSERT_TRUE(PressSteps(Session, {"(", "{Enter}"}));
  ASSERT_TRUE(WaitForText(ZoomPrompt)) << Screen;
  ASSERT_TRUE(PressSteps(Session, {"{Enter}"}));
  ASSERT_TRUE(WaitForText(texts::SyntaxError)) << "the dialogue goes on:\n" << Screen;
  ASSERT_TRUE(WaitForText(FunctionPrompt, 2)) << Screen;

  ASSERT_TRUE(PressSteps(Session, {"{C-c}"}));
  ASSERT_TRUE(WaitForText(texts::PressKey)) << Screen;
  ASSERT_TRUE(PressSteps(Session, {"q"}));
  EXPECT_EQ(WaitForExitCode(Session, Screen), 255) << Screen;
  EXPECT_EQ(PaneTerminalSettings(Session), Before) << Screen;
  EXPECT_EQ(PaneModes(Session), ModesBefore) << Screen;
}

TEST_F(TextTerminal, AResizeDuringTheSweepDrawsTheScreenAnewAtTheNewSize) {
  ASSERT_NO_FATAL_FAILURE(StartPlot(80, 24));
  ASSERT_TRUE(WaitForVisible([](const std::string& shown) { return shown.find("risoluzione") != std::string::npos; },
                             StepTimeoutMs))
      << Screen;
  ASSERT_TRUE(Resize(200, 60));
  ASSERT_TRUE(WaitForWholePlot("sin_x_zoom50_200x60"))
      << Screen << "\nwanted:\n" << GoldenCharacters("sin_x_zoom50_200x60");
  ASSERT_TRUE(PressSteps(Session, {" "}));
  ASSERT_TRUE(WaitForText(FunctionPrompt)) << Screen;
  ASSERT_TRUE(PressSteps(Session, {"{Enter}"}));
  ASSERT_TRUE(WaitForText(texts::PressKey)) << Screen;
  ASSERT_TRUE(PressSteps(Session, {"q"}));
  EXPECT_EQ(WaitForExitCode(Session, Screen), 0) << Screen;
  EXPECT_EQ(PaneTerminalSettings(Session), Before) << Screen;
  EXPECT_EQ(PaneModes(Session), ModesBefore) << Screen;
}

TEST_F(TextTerminal, SigtermDuringTheSweepLeavesTheTerminalAsItWas) {
  ASSERT_NO_FATAL_FAILURE(StartPlot(80, 24));
  ASSERT_TRUE(WaitForVisible([](const std::string& shown) { return shown.find("risoluzione") != std::string::npos; },
                             StepTimeoutMs))
      << Screen;
  const pid_t program = FindDescendant(Session.PanePid, "talvir");
  ASSERT_GT(program, 0);
  ASSERT_EQ(kill(program, SIGTERM), 0);
  EXPECT_EQ(WaitForExitCode(Session, Screen), 128 + SIGTERM) << Screen;
  EXPECT_EQ(PaneTerminalSettings(Session), Before) << Screen;
  EXPECT_EQ(PaneModes(Session), ModesBefore) << Screen;
}

// Stopped during the sweep, the program gives the terminal back as it found it; after
// fg the whole plot screen is drawn again and the sweep goes on to its end.
TEST_F(TextTerminal, CtrlZAndFgDuringTheSweepDrawTheWholePlotAgain) {
  ASSERT_NO_FATAL_FAILURE(StartPlot(80, 24, RunJobWithoutDisplay));
  ASSERT_TRUE(WaitForVisible([](const std::string& shown) { return shown.find("risoluzione") != std::string::npos; },
                             StepTimeoutMs))
      << Screen;
  ASSERT_TRUE(PressSteps(Session, {"{C-z}"}));
  ASSERT_TRUE(WaitForText("Stopped")) << Screen;
  EXPECT_EQ(PaneTerminalSettings(Session), Before) << "while stopped:\n" << Screen;
  EXPECT_EQ(PaneModes(Session), ModesBefore) << "while stopped:\n" << Screen;
  ASSERT_TRUE(RunInShell(Session, "fg; echo \"exit=$?\""));
  ASSERT_TRUE(WaitForWholePlot("sin_x_zoom50_80x24"))
      << Screen << "\nwanted:\n" << GoldenCharacters("sin_x_zoom50_80x24");
  ASSERT_TRUE(PressSteps(Session, {" "}));
  ASSERT_TRUE(WaitForText(FunctionPrompt)) << Screen;
  ASSERT_TRUE(PressSteps(Session, {"{Enter}"}));
  ASSERT_TRUE(WaitForText(texts::PressKey)) << Screen;
  ASSERT_TRUE(PressSteps(Session, {"q"}));
  EXPECT_EQ(WaitForExitCode(Session, Screen), 0) << Screen;
  EXPECT_EQ(PaneTerminalSettings(Session), Before) << Screen;
  EXPECT_EQ(PaneModes(Session), ModesBefore) << Screen;
}

// Plain `talvir` inside tmux with no display at all: the plot, readable, at the pane's
// own size.
TEST_F(TextTerminal, WithNoDisplayAtAllPlotsWithReadableCaptionsAndNumbers) {
  ASSERT_TRUE(RunInShell(Session, RunWithoutDisplay));
  ASSERT_TRUE(WaitForText(FunctionPrompt)) << Screen;
  EXPECT_EQ(Screen.find(texts::NoGraphics), std::string::npos) << Screen;
  ASSERT_TRUE(PressSteps(Session, {"sin(x)", "{Enter}"}));
  ASSERT_TRUE(WaitForText(ZoomPrompt)) << Screen;
  ASSERT_TRUE(PressSteps(Session, {"{Enter}"}));
  ASSERT_TRUE(WaitForVisible(
      [](const std::string& shown) {
        return shown.find("y = sin(x) [fattore di zoom: 50x]") != std::string::npos &&
               shown.find("risoluzione: 640 x 480") != std::string::npos &&
               shown.find("-2") != std::string::npos && shown.find(" 2 ") != std::string::npos;
      },
      StepTimeoutMs))
      << Screen;
}

}  // namespace
