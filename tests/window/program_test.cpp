// SPDX-License-Identifier: MIT
// The real program with its window: without any display it says so and ends; under a
// private Xvfb a whole plot is shown pixel for pixel as the reviewed golden image, a key
// in the window returns to the prompt, and the close button ends a sweep without
// ending the program. A whole sweep takes about 64 s: each of these is its own test so
// that CTest runs them side by side.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/dialogue_texts.h"
#include "tests/support/png.h"
#include "tests/support/process.h"
#include "tests/support/pty.h"
#include "tests/support/xvfb.h"
#include "tests/window/program_run.h"

namespace {

using namespace program_run;

const std::string ZoomPrompt(texts::ZoomPrompt);

TEST(ProgramWithoutDisplay, SaysItHasNoGraphicsAndEnds) {
  const ChildResult result =
      RunChild(Program(EnvironmentWithoutDisplay()), "sin(x)\n50\n", PromptTimeoutMs);
  EXPECT_TRUE(result.Finished);
  EXPECT_EQ(result.ExitCode, 0);
  EXPECT_EQ(result.Output, NoGraphics);
  EXPECT_EQ(result.Errors, "");
}

// An empty SDL_VIDEODRIVER names no driver: the program looks for a display as without
// it, and SDL's Wayland driver, which has no runtime folder to look in, says nothing.
TEST(ProgramWithEmptyVideoDriver, HasNoGraphicsWithoutADisplayAndSaysNothingElse) {
  const std::vector<std::string> environment =
      WithVariable(WithoutVariable(EnvironmentWithoutDisplay(), "XDG_RUNTIME_DIR"), "SDL_VIDEODRIVER", "");
  const ChildResult result = RunChild(Program(environment), "sin(x)\n50\n", PromptTimeoutMs);
  EXPECT_TRUE(result.Finished);
  EXPECT_EQ(result.ExitCode, 0);
  EXPECT_EQ(result.Output, NoGraphics);
  EXPECT_EQ(result.Errors, "");
}

TEST(ProgramWithEmptyVideoDriver, OpensItsWindowOnTheXDisplay) {
  XServer server;
  ASSERT_TRUE(StartXvfb(server, 800, 600));
  Child talvir;
  const std::vector<std::string> environment =
      WithVariable(WithoutVariable(EnvironmentFor(server), "XDG_RUNTIME_DIR"), "SDL_VIDEODRIVER", "");
  ASSERT_TRUE(StartChild(talvir, Program(environment)));
  EXPECT_TRUE(WaitForText(talvir, FunctionPrompt, 1, PromptTimeoutMs));
  EXPECT_TRUE(SendInput(talvir, "sin(x)\n50\n"));
  EXPECT_FALSE(WaitForWindow(server, Title, true).empty()) << talvir.OutputText;
  KillChild(talvir);
  StopXvfb(server);
  EXPECT_EQ(talvir.ErrorText, "");
}

bool SameImage(const RgbImage& a, const RgbImage& b) {
  return a.Width == b.Width && a.Height == b.Height && a.Pixels == b.Pixels;
}

class ProgramInWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(StartXvfb(Server, 800, 600));   // small enough for the window at scale 1
    ASSERT_TRUE(StartChild(Talvir, Program(EnvironmentFor(Server))));
    std::string error;
    ASSERT_TRUE(ReadPng(std::string(TALVIR_GOLDEN_DIR) + "/sin_x_zoom50.png", Golden, error))
        << error;
  }

  void TearDown() override {
    KillChild(Talvir);
    StopXvfb(Server);
  }

  // The next function prompt, after the given number of them.
  bool WaitForPrompt(int earlier) {
    return WaitForText(Talvir, FunctionPrompt, earlier + 1, PromptTimeoutMs);
  }

  // Ends the input (the farewell's key) and waits for the end; the exit code, or -1.
  int Finish() {
    CloseInput(Talvir);
    const ChildResult result = FinishChild(Talvir, PromptTimeoutMs);
    return result.Finished ? result.ExitCode : -1;
  }

  // Plots sin(x) at zoom 50 (typed, or the default for an empty answer) and returns the
  // window once it is shown.
  std::string StartPlot(const std::string& zoomAnswer) {
    if (!SendInput(Talvir, "sin(x)\n" + zoomAnswer + "\n")) return {};
    return WaitForWindow(Server, Title, true);
  }

  // Takes screenshots until the window shows the whole golden plot: the sweep is over.
  // Empty then, otherwise how the last screenshot differs.
  std::string WaitForWholePlot(const std::string& window) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(SweepTimeoutMs);
    RgbImage shot;
    while (std::chrono::steady_clock::now() < end) {
      if (TakeWindowShot(Server, window, shot) && SameImage(shot, Golden)) return {};
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    return CompareImages(Golden, shot, TALVIR_ACTUAL_DIR, "window_sin_x_zoom50");
  }

  // The key in the window returns to the prompt, the window hides, and an empty
  // function ends the program with its farewell.
  void ReturnAndQuit(const std::string& window, int promptsBefore) {
    ASSERT_TRUE(SendKeys(Server, window, "space"));
    ASSERT_TRUE(WaitForPrompt(promptsBefore)) << Talvir.OutputText;
    EXPECT_FALSE(WaitForWindow(Server, Title, false).empty()) << "the window stays shown";
    ASSERT_TRUE(SendInput(Talvir, "\n"));
    EXPECT_EQ(Finish(), 0);
    EXPECT_TRUE(Talvir.OutputText.ends_with(std::string(FunctionPrompt) + "\n" + Farewell));
    EXPECT_EQ(Talvir.ErrorText, "");
  }

  XServer Server;
  Child Talvir;
  RgbImage Golden;
};

TEST_F(ProgramInWindow, ShowsTheWholePlotAndReturnsToThePromptOnAKey) {
  ASSERT_TRUE(WaitForPrompt(0));
  const std::string window = StartPlot("50");
  ASSERT_FALSE(window.empty());
  EXPECT_EQ(WaitForWholePlot(window), "");
  ReturnAndQuit(window, 1);
  EXPECT_TRUE(Talvir.OutputText.starts_with("** TALVIR versione 1.0.\n"));
  const std::string dialogue = std::string("* Hardware grafico disponibile\n\n") +
                               FunctionPrompt + "sin(x)\n" + ZoomPrompt + "50\n\n" +
                               FunctionPrompt + "\n" + Farewell;
  EXPECT_TRUE(Talvir.OutputText.ends_with(dialogue)) << Talvir.OutputText;
}

TEST_F(ProgramInWindow, CloseDuringASweepReturnsToThePromptAndTheNextPlotIsWhole) {
  ASSERT_TRUE(WaitForPrompt(0));
  const std::string window = StartPlot("50");
  ASSERT_FALSE(window.empty());
  std::this_thread::sleep_for(std::chrono::seconds(2));   // some columns into the sweep
  ASSERT_TRUE(RequestClose(Server, window));
  ASSERT_TRUE(WaitForPrompt(1)) << Talvir.OutputText;
  EXPECT_FALSE(WaitForWindow(Server, Title, false).empty()) << "the window stays shown";

  const std::string again = StartPlot("");
  ASSERT_EQ(again, window) << "the window is shown again";
  EXPECT_EQ(WaitForWholePlot(again), "");
  ReturnAndQuit(again, 2);
}

// Ctrl-C in the window is the break key: the program ends with 255 and its farewell,
// with the window already gone while the farewell waits for its key.
TEST_F(ProgramInWindow, ControlCInTheWindowIsTheBreakKey) {
  ASSERT_TRUE(WaitForPrompt(0));
  const std::string window = StartPlot("50");
  ASSERT_FALSE(window.empty());
  ASSERT_TRUE(SendKeys(Server, window, "ctrl+c"));
  ASSERT_TRUE(WaitForText(Talvir, Farewell, 1, PromptTimeoutMs)) << Talvir.OutputText;
  EXPECT_EQ(FindWindow(Server, Title), "");
  EXPECT_EQ(Finish(), 255);
  EXPECT_TRUE(Talvir.OutputText.ends_with(Farewell)) << Talvir.OutputText;
}

// Another client destroying the window (as xdotool windowclose or a broken window
// manager does) ends that plot like the close button, and the next plot gets a new
// window: X's report of the missing window does not end the program.
TEST_F(ProgramInWindow, AWindowDestroyedFromOutsideEndsThePlotAndTheNextGetsANewOne) {
  ASSERT_TRUE(WaitForPrompt(0));
  const std::string window = StartPlot("50");
  ASSERT_FALSE(window.empty());
  std::this_thread::sleep_for(std::chrono::seconds(1));
  ASSERT_EQ(RunOnDisplay(Server, {"xdotool", "windowclose", window}).Status, 0);
  ASSERT_TRUE(WaitForPrompt(1)) << Talvir.OutputText;
  const std::string again = StartPlot("");
  EXPECT_FALSE(again.empty()) << "no window for the next plot";
  EXPECT_NE(again, window);
  EXPECT_EQ(Talvir.ErrorText, "");
}

// A window made enormous from outside (32767 pixels a side is X's limit; with no window
// manager nothing stops another client) is brought back within the bound of the
// presenter's picture and goes on showing the sweep; the program ends as always.
TEST_F(ProgramInWindow, AWindowResizedFromOutsideToAnEnormousSizeComesBackWithinBounds) {
  constexpr int Bound = 8192;
  ASSERT_TRUE(WaitForPrompt(0));
  const std::string window = StartPlot("50");
  ASSERT_FALSE(window.empty());
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  RunOnDisplay(Server, {"xdotool", "windowsize", window, "32767", "32767"});
  WindowGeometry geometry;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  do {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ASSERT_TRUE(GetWindowGeometry(Server, window, geometry)) << Talvir.ErrorText;
  } while ((geometry.Width > Bound || geometry.Height > Bound) &&
           std::chrono::steady_clock::now() < end);
  EXPECT_LE(geometry.Width, Bound);
  EXPECT_LE(geometry.Height, Bound);
  std::this_thread::sleep_for(std::chrono::seconds(1));   // a few columns more
  ASSERT_TRUE(RequestClose(Server, window));
  ASSERT_TRUE(WaitForPrompt(1)) << Talvir.OutputText << Talvir.ErrorText;
  ASSERT_TRUE(SendInput(Talvir, "\n"));
  EXPECT_EQ(Finish(), 0);
  EXPECT_TRUE(Talvir.OutputText.ends_with(FunctionPrompt + "\n" + Farewell));
  EXPECT_EQ(Talvir.ErrorText, "");
}

// However late X reports the loss of a window that another client destroyed, the
// program ends as always: the farewell, exit code 0, nothing on standard error. The
// report races with the end of the program, so the run is repeated, the window
// destroyed at different points of the sweep.
// One program under its own X server, whose window another client destroys.
struct DestroyRun {
  XServer Server;
  Child Talvir;
  std::string Window;
  int DelayMs = 0;            // from the window's showing to its destruction
};

void StartDestroyRun(DestroyRun& run) {
  ASSERT_TRUE(StartXvfb(run.Server, 800, 600));
  ASSERT_TRUE(StartChild(run.Talvir, Program(EnvironmentFor(run.Server))));
  ASSERT_TRUE(WaitForText(run.Talvir, FunctionPrompt, 1, PromptTimeoutMs));
  ASSERT_TRUE(SendInput(run.Talvir, "sin(x)\n50\n"));
  run.Window = WaitForWindow(run.Server, Title, true);
  ASSERT_FALSE(run.Window.empty());
}

// The window destroyed, the prompt back, a moment to answer it (as a person takes), an
// empty function: the program's end.
void EndDestroyRun(DestroyRun& run) {
  ASSERT_EQ(RunOnDisplay(run.Server, {"xdotool", "windowclose", run.Window}).Status, 0);
  ASSERT_TRUE(WaitForText(run.Talvir, FunctionPrompt, 2, PromptTimeoutMs)) << run.Talvir.OutputText;
  std::this_thread::sleep_for(std::chrono::seconds(1));
  ASSERT_TRUE(SendInput(run.Talvir, "\n"));
  CloseInput(run.Talvir);
  const ChildResult result = FinishChild(run.Talvir, PromptTimeoutMs);
  EXPECT_TRUE(result.Finished);
  EXPECT_EQ(result.ExitCode, 0);
  EXPECT_TRUE(run.Talvir.OutputText.ends_with(FunctionPrompt + "\n" + Farewell))
      << run.Talvir.OutputText;
  EXPECT_EQ(run.Talvir.ErrorText, "");
}

// However late X reports the loss of a window that another client destroyed, the
// program ends as always: the farewell, exit code 0, nothing on standard error. The
// report races with the end of the program, so seven programs run side by side, their
// windows destroyed during the sweep and at different moments of the key wait after it.
TEST(ProgramWithDestroyedWindow, EndsWithItsFarewellEveryTime) {
  constexpr int KeyWaitMs = 66000;   // the sweep is over
  std::vector<DestroyRun> runs(7);
  for (size_t i = 0; i < runs.size(); ++i)
    runs[i].DelayMs = i < 2 ? 1000 + 500 * static_cast<int>(i) : KeyWaitMs + 300 * static_cast<int>(i);
  for (DestroyRun& run : runs) {
    StartDestroyRun(run);
    if (HasFatalFailure()) break;
  }
  const auto start = std::chrono::steady_clock::now();
  for (size_t i = 0; i < runs.size() && !HasFatalFailure(); ++i) {
    SCOPED_TRACE("run " + std::to_string(i));
    std::this_thread::sleep_until(start + std::chrono::milliseconds(runs[i].DelayMs));
    EndDestroyRun(runs[i]);
  }
  for (DestroyRun& run : runs) {
    KillChild(run.Talvir);
    StopXvfb(run.Server);
  }
}

// On its terminal during a sweep in the window: the window's wait watches the terminal
// in the same block as the display, so Ctrl-C typed there is the break key at once, long
// before the sweep's 64 s are over, and the program ends with 255 after the farewell.
TEST(ProgramInWindowOnATerminal, ControlCTypedOnTheTerminalDuringASweepIsTheBreakKey) {
  constexpr int WellBeforeTheSweepEndsMs = 30000;
  XServer server;
  ASSERT_TRUE(StartXvfb(server));
  PtyChild talvir;
  ASSERT_TRUE(StartInPty(talvir, {{TALVIR_PROGRAM}, EnvironmentFor(server)}));
  ASSERT_TRUE(SendAndWait(talvir, "", FunctionPrompt, 1, PromptTimeoutMs)) << talvir.Output;
  ASSERT_TRUE(SendAndWait(talvir, "sin(x)\r", ZoomPrompt, 1, PromptTimeoutMs)) << talvir.Output;
  talvir.Pending += "50\r";
  ASSERT_TRUE(PumpPtys({&talvir}, [&] { return talvir.Pending.empty(); }, PromptTimeoutMs));
  ASSERT_FALSE(WaitForWindow(server, Title, true).empty()) << talvir.Output;
  ASSERT_TRUE(SendAndWait(talvir, "\x03", texts::PressKey, 1, WellBeforeTheSweepEndsMs))
      << "the break key waited: " << talvir.Output;
  EXPECT_NE(talvir.Output.find("Runtime error 255"), std::string::npos) << talvir.Output;
  talvir.Pending += "q";
  EXPECT_EQ(FinishPtys({&talvir}, PromptTimeoutMs), std::vector<int>{255});
  KillPty(talvir);
  StopXvfb(server);
}

// The display going away ends the program the normal way: a line on standard error,
// the farewell on the terminal's screen, exit code 1.
TEST_F(ProgramInWindow, LosingTheDisplayEndsTheProgramWithItsFarewell) {
  ASSERT_TRUE(WaitForPrompt(0));
  ASSERT_FALSE(StartPlot("50").empty());
  std::this_thread::sleep_for(std::chrono::seconds(1));
  StopXvfb(Server);
  ASSERT_TRUE(WaitForText(Talvir, Farewell, 1, PromptTimeoutMs)) << Talvir.OutputText;
  EXPECT_EQ(Finish(), 1);
  EXPECT_EQ(Talvir.ErrorText, "Errore: la connessione con il display e` stata interrotta.\n");
}

}  // namespace
