// SPDX-License-Identifier: MIT
// The real program with its window on Wayland, under a private headless Weston and no X
// server: a compositor without any seat is no display (the no-graphics message, never a
// crash); with the tests' seat the window shows on graphics, a key in it returns to the
// prompt once the sweep is over and the window hides, and the close button ends a
// sweep. The window is the program's own (one connection, no GL, one thread); a sweep
// step damages one column; a resize redraws the picture sharp at its new scale; the
// compositor going away ends the program as a lost display does. With both an X
// display and a Wayland one, the window goes to X.
#include <gtest/gtest.h>
#include <dirent.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/dialogue_texts.h"
#include "tests/support/png.h"
#include "tests/support/process.h"
#include "tests/support/weston.h"
#include "tests/support/xvfb.h"
#include "tests/window/program_run.h"

namespace {

using namespace program_run;

// Both with SDL choosing the driver and with Wayland named.
class ProgramOnSeatlessWayland : public ::testing::TestWithParam<const char*> {};

TEST_P(ProgramOnSeatlessWayland, SaysItHasNoGraphicsAndEnds) {
  WestonServer weston;
  ASSERT_TRUE(StartWeston(weston, false));
  std::vector<std::string> environment = EnvironmentForWeston(weston);
  if (*GetParam()) environment = WithVariable(environment, "SDL_VIDEODRIVER", GetParam());
  const ChildResult result = RunChild(Program(environment), "sin(x)\n50\n", PromptTimeoutMs);
  StopWeston(weston);
  EXPECT_TRUE(result.Finished);
  EXPECT_EQ(result.Signal, 0);
  EXPECT_EQ(result.ExitCode, 0);
  EXPECT_EQ(result.Output, NoGraphics);
}

INSTANTIATE_TEST_SUITE_P(Drivers, ProgramOnSeatlessWayland, ::testing::Values("", "wayland"),
                         [](const auto& info) { return *info.param ? "Named" : "Chosen"; });

class ProgramOnWayland : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(StartWeston(Weston, true));
    ASSERT_TRUE(StartChild(Talvir, Program(EnvironmentForWeston(Weston))));
    ASSERT_TRUE(WaitForText(Talvir, FunctionPrompt, 1, PromptTimeoutMs)) << Talvir.OutputText;
  }

  void TearDown() override {
    KillChild(Talvir);
    StopWeston(Weston);
  }

  // Plots sin(x) at the default zoom and waits for the window to show.
  void StartPlot(WestonWindow& window) {
    ASSERT_TRUE(SendInput(Talvir, "sin(x)\n\n"));
    ASSERT_TRUE(WaitForWestonWindow(Weston, Title, true, window)) << Talvir.OutputText;
  }

  // An empty function: the farewell, exit code 0, nothing on standard error.
  void Quit() {
    ASSERT_TRUE(SendInput(Talvir, "\n"));
    CloseInput(Talvir);
    const ChildResult result = FinishChild(Talvir, PromptTimeoutMs);
    EXPECT_TRUE(result.Finished);
    EXPECT_EQ(result.ExitCode, 0);
    EXPECT_TRUE(Talvir.OutputText.ends_with(FunctionPrompt + "\n" + Farewell)) << Talvir.OutputText;
    EXPECT_EQ(Talvir.ErrorText, "");
  }

  WestonServer Weston;
  Child Talvir;
};

// The picture in a window's box: at the bottom of the window's geometry, under the title
// bar that the client draws above it.
RgbImage PictureOf(const RgbImage& desktop, const WestonWindow& window, int scale) {
  const int width = 640 * scale, height = 480 * scale;
  return CropImage(desktop, window.X + (window.Width - width) / 2,
                   window.Y + window.Height - height, width, height);
}

// Each pixel of the image as a scale x scale block.
RgbImage Enlarge(const RgbImage& image, int scale) {
  RgbImage large{image.Width * scale, image.Height * scale, {}};
  for (int y = 0; y < large.Height; ++y)
    for (int x = 0; x < large.Width; ++x) {
      const auto pixel = image.Pixels.begin() + ((y / scale) * image.Width + x / scale) * 3;
      large.Pixels.insert(large.Pixels.end(), pixel, pixel + 3);
    }
  return large;
}

// Screenshots until the box of the desktop shows the expected picture; "" when it did,
// else the comparison's report (the last picture and its difference written out).
std::string WaitForPictureAt(const WestonServer& weston, int x, int y, const RgbImage& expected,
                             const std::string& name) {
  EXPECT_TRUE(MoveWestonPointer(weston, 0, 5));   // on the panel, where it hides nothing
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(SweepTimeoutMs);
  RgbImage picture;
  while (std::chrono::steady_clock::now() < end) {
    RgbImage desktop;
    if (TakeWestonScreenshot(weston, desktop)) {
      picture = CropImage(desktop, x, y, expected.Width, expected.Height);
      if (picture.Pixels == expected.Pixels) return {};
    }
    std::this_thread::sleep_for(std::chrono::seconds(2));
  }
  return CompareImages(expected, picture, TALVIR_ACTUAL_DIR, name);
}

RgbImage Golden() {
  RgbImage golden;
  std::string error;
  EXPECT_TRUE(ReadPng(std::string(TALVIR_GOLDEN_DIR) + "/sin_x_zoom50.png", golden, error)) << error;
  return golden;
}

// An image of one colour.
RgbImage Plain(int width, int height, uint8_t value) {
  return RgbImage{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height * 3, value)};
}

// A desktop whose 80% hold the picture Scale times.
struct WaylandDesktop {
  const char* Name;
  int Width;
  int Height;
  int Scale;
};

class ProgramOnWaylandDesktop : public ::testing::TestWithParam<WaylandDesktop> {
 protected:
  void TearDown() override {
    KillChild(Talvir);
    StopWeston(Weston);
  }

  // Screenshots until the window shows the whole golden plot at the scale.
  std::string WaitForWholePlot(const WestonWindow& window, const RgbImage& expected) {
    // The pointer on the panel, where it hides no part of the window.
    EXPECT_TRUE(MoveWestonPointer(Weston, GetParam().Width - 1, 5));
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(SweepTimeoutMs);
    RgbImage picture;
    while (std::chrono::steady_clock::now() < end) {
      RgbImage desktop;
      if (TakeWestonScreenshot(Weston, desktop)) {
        picture = PictureOf(desktop, window, GetParam().Scale);
        if (picture.Pixels == expected.Pixels) return {};
      }
      std::this_thread::sleep_for(std::chrono::seconds(2));
    }
    return CompareImages(expected, picture, TALVIR_ACTUAL_DIR,
                         std::string("wayland_sin_x_zoom50_") + GetParam().Name);
  }

  WestonServer Weston;
  Child Talvir;
};

// The window at its whole scale shows the golden plot sharp, pixel for pixel; a key in it
// then returns to the prompt, the window hides, and the program ends as always.
TEST_P(ProgramOnWaylandDesktop, ShowsTheWholePlotSharpAndAKeyReturnsToThePrompt) {
  const WaylandDesktop desktop = GetParam();
  RgbImage golden;
  std::string error;
  ASSERT_TRUE(ReadPng(std::string(TALVIR_GOLDEN_DIR) + "/sin_x_zoom50.png", golden, error)) << error;
  ASSERT_TRUE(StartWeston(Weston, true, desktop.Width, desktop.Height));
  ASSERT_TRUE(StartChild(Talvir, Program(EnvironmentForWeston(Weston))));
  ASSERT_TRUE(WaitForText(Talvir, FunctionPrompt, 1, PromptTimeoutMs)) << Talvir.OutputText;
  ASSERT_TRUE(SendInput(Talvir, "sin(x)\n\n"));
  WestonWindow window;
  ASSERT_TRUE(WaitForWestonWindow(Weston, Title, true, window)) << Talvir.OutputText;
  EXPECT_EQ(window.Width, 640 * desktop.Scale);
  EXPECT_EQ(WaitForWholePlot(window, Enlarge(golden, desktop.Scale)), "");

  ASSERT_TRUE(PressWestonKeys(Weston, {WestonKeySpace}));
  ASSERT_TRUE(WaitForText(Talvir, FunctionPrompt, 2, PromptTimeoutMs)) << Talvir.OutputText;
  EXPECT_TRUE(WaitForWestonWindow(Weston, Title, false, window)) << "the window stays shown";
  ASSERT_TRUE(SendInput(Talvir, "\n"));
  CloseInput(Talvir);
  const ChildResult result = FinishChild(Talvir, PromptTimeoutMs);
  EXPECT_EQ(result.ExitCode, 0);
  EXPECT_TRUE(Talvir.OutputText.ends_with(FunctionPrompt + "\n" + Farewell)) << Talvir.OutputText;
  EXPECT_EQ(Talvir.ErrorText, "");
}

constexpr WaylandDesktop Desktops[] = {
    {"ScaleOne", 1024, 768, 1},
    {"ScaleTwo", 1700, 1300, 2},
};

INSTANTIATE_TEST_SUITE_P(Desktops, ProgramOnWaylandDesktop, ::testing::ValuesIn(Desktops),
                         [](const auto& info) { return std::string(info.param.Name); });

// Keys pressed during the sweep wait for the key wait.
TEST_F(ProgramOnWayland, AKeyOfTheSweepReturnsToThePromptWhenItIsOver) {
  WestonWindow window;
  StartPlot(window);
  std::this_thread::sleep_for(std::chrono::seconds(1));
  ASSERT_TRUE(PressWestonKeys(Weston, {WestonKeySpace}));
  ASSERT_TRUE(WaitForText(Talvir, FunctionPrompt, 2, SweepTimeoutMs)) << Talvir.OutputText;
  EXPECT_TRUE(WaitForWestonWindow(Weston, Title, false, window)) << "the window stays shown";
  Quit();
}

TEST_F(ProgramOnWayland, ControlCInTheWindowIsTheBreakKey) {
  WestonWindow window;
  StartPlot(window);
  ASSERT_TRUE(PressWestonKeys(Weston, {WestonKeyLeftCtrl, WestonKeyC}));
  ASSERT_TRUE(WaitForText(Talvir, Farewell, 1, PromptTimeoutMs)) << Talvir.OutputText;
  CloseInput(Talvir);
  const ChildResult result = FinishChild(Talvir, PromptTimeoutMs);
  EXPECT_EQ(result.ExitCode, 255);
}

// The close button of the window's title bar, which the client draws itself (Weston
// leaves decorations to its clients): at the right end of the bar above the picture.
TEST_F(ProgramOnWayland, TheCloseButtonEndsTheSweep) {
  WestonWindow window;
  StartPlot(window);
  std::this_thread::sleep_for(std::chrono::seconds(1));
  ASSERT_TRUE(ClickWestonAt(Weston, window.X + window.Width - 12, window.Y + 12));
  ASSERT_TRUE(WaitForText(Talvir, FunctionPrompt, 2, PromptTimeoutMs)) << Talvir.OutputText;
  EXPECT_TRUE(WaitForWestonWindow(Weston, Title, false, window));
  Quit();
}

// The compositor's own record of the damage: each step of the sweep damages one column
// of the window's surface (its point and its strip mark), never the whole surface.
TEST_F(ProgramOnWayland, ASweepStepDamagesOneColumn) {
  WestonWindow window;
  StartPlot(window);
  std::vector<WestonWindow> commits;
  ASSERT_TRUE(TakeWestonDamage(Weston, commits));   // up to the first picture, whole
  std::vector<WestonWindow> steps;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (steps.size() < 20 && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(TakeWestonDamage(Weston, commits));
    for (const WestonWindow& commit : commits)
      if (commit.Title == Title) steps.push_back(commit);
  }
  ASSERT_GE(steps.size(), 20u) << "the sweep committed too little";
  for (const WestonWindow& step : steps)
    EXPECT_EQ(step.Width, 1) << "a step damaged " << step.Width << "x" << step.Height << " at "
                             << step.X << "," << step.Y;
}

// The lines of a file of /proc of the program.
std::string ProcFile(pid_t pid, const std::string& name) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/" + name);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// The sockets among the program's open descriptors.
int SocketCount(pid_t pid) {
  const std::string folder = "/proc/" + std::to_string(pid) + "/fd";
  DIR* fds = opendir(folder.c_str());
  if (!fds) return -1;
  int sockets = 0;
  while (const dirent* entry = readdir(fds)) {
    char target[256] = {};
    const std::string path = folder + "/" + entry->d_name;
    if (readlink(path.c_str(), target, sizeof target - 1) > 0 &&
        std::string_view(target).starts_with("socket:"))
      ++sockets;
  }
  closedir(fds);
  return sockets;
}

// The window on Wayland is the program's own: SDL is never loaded there (its window is
// a module of its own), so its video cannot start, which would make a second connection
// to the compositor, load the GL libraries for its window and start their threads.
TEST_F(ProgramOnWayland, TheWindowIsTheProgramsOwnWithoutSdlsVideo) {
  WestonWindow window;
  StartPlot(window);
  const std::string maps = ProcFile(Talvir.Pid, "maps");
  for (const char* library : {"libSDL2", "talvir-sdl.so", "libEGL", "libGL", "_dri.so"})
    EXPECT_EQ(maps.find(library), std::string::npos) << library << " is loaded";
  EXPECT_NE(ProcFile(Talvir.Pid, "status").find("\nThreads:\t1\n"), std::string::npos);
  EXPECT_EQ(SocketCount(Talvir.Pid), 1) << "not one connection to the compositor";
}

// The compositor going away ends the program the normal way: a line on standard error,
// the farewell, exit code 1.
TEST_F(ProgramOnWayland, TheCompositorGoingAwayEndsTheProgramWithItsFarewell) {
  WestonWindow window;
  StartPlot(window);
  std::this_thread::sleep_for(std::chrono::seconds(1));
  StopWeston(Weston);
  ASSERT_TRUE(WaitForText(Talvir, Farewell, 1, PromptTimeoutMs)) << Talvir.OutputText;
  CloseInput(Talvir);
  const ChildResult result = FinishChild(Talvir, PromptTimeoutMs);
  EXPECT_EQ(result.ExitCode, 1);
  EXPECT_EQ(Talvir.ErrorText, "Errore: la connessione con il display e` stata interrotta.\n");
}

// A resize redraws the picture sharp at the largest whole scale that fits, centred on
// black: the whole plot at scale 2, then the window made smaller than that shows it at
// scale 1 with black margins.
TEST(ProgramOnWaylandResized, ShowsThePictureSharpAtItsNewScale) {
  WestonServer weston;
  Child talvir;
  ASSERT_TRUE(StartWeston(weston, true, 1700, 1300));
  ASSERT_TRUE(StartChild(talvir, Program(EnvironmentForWeston(weston))));
  ASSERT_TRUE(WaitForText(talvir, FunctionPrompt, 1, PromptTimeoutMs)) << talvir.OutputText;
  ASSERT_TRUE(SendInput(talvir, "sin(x)\n\n"));
  WestonWindow window;
  ASSERT_TRUE(WaitForWestonWindow(weston, Title, true, window)) << talvir.OutputText;
  const RgbImage golden = Golden();
  const int bar = window.Height - 960;   // the title bar above the picture
  EXPECT_EQ(WaitForPictureAt(weston, window.X, window.Y + bar, Enlarge(golden, 2),
                             "wayland_before_resize"), "");

  constexpr int Width = 1000, Height = 700;   // the content's: scale 1 fits, 2 does not
  ASSERT_TRUE(ResizeWestonWindow(weston, Title, Width, Height + bar));
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!(window.Width == Width && window.Height == Height + bar) &&
         std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    WaitForWestonWindow(weston, Title, true, window);
  }
  ASSERT_EQ(window.Width, Width);
  ASSERT_EQ(window.Height, Height + bar);
  const int left = window.X + (Width - 640) / 2, top = window.Y + bar + (Height - 480) / 2;
  EXPECT_EQ(WaitForPictureAt(weston, left, top, golden, "wayland_after_resize"), "");
  EXPECT_EQ(WaitForPictureAt(weston, window.X, window.Y + bar, Plain(Width, top - window.Y - bar, 0),
                             "wayland_margin_above"), "");
  EXPECT_EQ(WaitForPictureAt(weston, window.X, top, Plain(left - window.X, 480, 0),
                             "wayland_margin_left"), "");
  ASSERT_TRUE(PressWestonKeys(weston, {WestonKeySpace}));
  EXPECT_TRUE(WaitForText(talvir, FunctionPrompt, 2, PromptTimeoutMs)) << talvir.OutputText;
  KillChild(talvir);
  StopWeston(weston);
}

// A desktop with both (Xwayland, or a Wayland compositor next to an X server): X11 first.
TEST(ProgramOnXAndWayland, OpensItsWindowOnX) {
  XServer x;
  WestonServer weston;
  ASSERT_TRUE(StartXvfb(x, 800, 600));
  ASSERT_TRUE(StartWeston(weston, true));
  std::vector<std::string> environment = EnvironmentForWeston(weston);
  environment.push_back("DISPLAY=" + x.DisplayName);
  Child talvir;
  ASSERT_TRUE(StartChild(talvir, Program(environment)));
  EXPECT_TRUE(WaitForText(talvir, FunctionPrompt, 1, PromptTimeoutMs));
  EXPECT_TRUE(SendInput(talvir, "sin(x)\n\n"));
  EXPECT_FALSE(WaitForWindow(x, Title, true).empty()) << talvir.OutputText;
  std::vector<WestonWindow> windows;
  EXPECT_TRUE(ListWestonWindows(weston, windows));
  for (const WestonWindow& window : windows) EXPECT_NE(window.Title, Title);
  KillChild(talvir);
  StopWeston(weston);
  StopXvfb(x);
}

}  // namespace
