// SPDX-License-Identifier: MIT
// The SDL2 window under a private Xvfb, with the graphics library drawn directly and the
// window as its presenter: what the screen shows, at scale 1 and after a resize, how
// the window follows the mode changes, and how its keys and close button reach the
// console's waits. The window is looked at and driven from outside, as a user and a
// window manager would.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

#include "platform/console/console.h"
#include "platform/graph/presenter.h"
#include "platform/display/sdl_presenter.h"
#include "platform/graph/library.h"
#include "platform/graph/graph.h"
#include "plot/plot.h"
#include "tests/support/png.h"
#include "tests/support/xvfb.h"

namespace {

constexpr const char* Title = "TALVIR";
constexpr int FailSafeMs = 30000;   // a wait that never ends is ended this way, and fails

// The test process's standard input replaced by a pipe that stays empty, so that the
// key wait sees only the window (and the fail-safe byte).
struct StdinPipe {
  int Saved = -1;
  int Writer = -1;

  void Take() {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    Saved = dup(STDIN_FILENO);
    dup2(ends[0], STDIN_FILENO);
    close(ends[0]);
    Writer = ends[1];
  }

  void Poke() { [[maybe_unused]] ssize_t done = write(Writer, "!", 1); }

  void Give() {
    if (Saved < 0) return;
    dup2(Saved, STDIN_FILENO);
    close(Saved);
    close(Writer);
    Saved = Writer = -1;
  }
};

class WindowTest : public ::testing::Test {
 protected:
  void TearDown() override {
    CloseGraph();
    ActivePresenter = &HeadlessPresenter;
    SetInstalledAdapter(VGA);
    Input.Give();
    StopXvfb(Server);
  }

  // A server of the given size, the window as the presenter, graphics up on the adapter
  // in its highest mode.
  void Start(int16_t adapter, int width = 800, int height = 600) {
    ASSERT_TRUE(StartXvfb(Server, width, height));
    UseDisplay(Server);
    ActivePresenter = &SdlPresenter;
    RegisterBGIdriver(EGAVGA);
    RegisterBGIdriver(CGA);
    RegisterBGIdriver(HERC);
    SetInstalledAdapter(adapter);
    int16_t driver = Detect;
    int16_t mode = 0;
    InitGraph(driver, mode, "");
    ASSERT_EQ(GraphResult(), grOk);
  }

  std::string ShownWindow() {
    std::string window = WaitForWindow(Server, Title, true);
    EXPECT_FALSE(window.empty()) << "no window titled " << Title << " is shown";
    return window;
  }

  // Empty when the window shows the framebuffer pixel for pixel.
  std::string ShowsFrame(const std::string& window, const std::string& name) {
    RgbImage shot;
    if (!TakeWindowShot(Server, window, shot)) return "no screenshot of the window";
    return CompareImages(FrameToRgb(GraphFrame()), shot, TALVIR_ACTUAL_DIR, name);
  }

  XServer Server;
  StdinPipe Input;
};

// The part of a screenshot that a window covers.
RgbImage Crop(const RgbImage& shot, const WindowGeometry& area) {
  RgbImage part{area.Width, area.Height, {}};
  for (int y = area.Y; y < area.Y + area.Height; ++y) {
    const auto row = shot.Pixels.begin() + (static_cast<long>(y) * shot.Width + area.X) * 3;
    part.Pixels.insert(part.Pixels.end(), row, row + area.Width * 3);
  }
  return part;
}

// Every colour, lines in both write modes, a frame, text in both directions and a mark
// that differs from one variant to the next.
void DrawScene(int variant) {
  const int16_t maxX = GetMaxX();
  const int16_t maxY = GetMaxY();
  for (int16_t colour = 0; colour < 16; ++colour) {
    SetColor(colour);
    for (int16_t x = 0; x < 30; ++x) Line(20 + colour * 36 + x, 20, 20 + colour * 36 + x, 100);
  }
  SetColor(White);
  Rectangle(5, 5, maxX - 5, maxY - 5);
  SetColor(Yellow);
  OutTextXY(40, 130, "TALVIR 0123456789 sin(x) ABCxyz");
  SetTextStyle(DefaultFont, VertDir, 1);
  SetColor(LightCyan);
  OutTextXY(600, 150, "verticale");
  SetTextStyle(DefaultFont, HorizDir, 1);
  SetWriteMode(XORPut);
  SetColor(LightMagenta);
  Line(10, 10, maxX - 10, maxY - 10);
  Line(10, maxY - 10, maxX - 10, 10);
  SetWriteMode(CopyPut);
  for (int16_t y = 300; y < 460; y += 7)
    for (int16_t x = 40; x < 560; x += 13) PutPixel(x, y, static_cast<uint16_t>((x + y) % 16));
  SetColor(LightGreen);
  OutTextXY(40, static_cast<int16_t>(160 + (variant % 30) * 4), "giro " + std::to_string(variant));
}

TEST_F(WindowTest, AtScaleOneShowsTheFramebufferPixelForPixel) {
  Start(VGA);
  DrawScene(0);
  DisplayPresent();
  const std::string window = ShownWindow();
  ASSERT_FALSE(window.empty());
  WindowGeometry geometry;
  ASSERT_TRUE(GetWindowGeometry(Server, window, geometry));
  EXPECT_EQ(geometry.Width, 640);
  EXPECT_EQ(geometry.Height, 480);
  EXPECT_EQ(geometry.X, 80);    // centred on the screen
  EXPECT_EQ(geometry.Y, 60);
  EXPECT_EQ(SdlWaitPath(), wpDisplayFd) << "the waits do not block on the display connection";
  EXPECT_EQ(ShowsFrame(window, "scale_one"), "");
  RgbImage screen;
  ASSERT_TRUE(TakeScreenshot(Server, screen));
  ASSERT_TRUE(geometry.X >= 0 && geometry.Y >= 0 && geometry.X + geometry.Width <= screen.Width &&
              geometry.Y + geometry.Height <= screen.Height);
  EXPECT_EQ(CompareImages(FrameToRgb(GraphFrame()), Crop(screen, geometry), TALVIR_ACTUAL_DIR,
                          "scale_one_screen"),
            "");

  // Later drawing in a few rows only, shown by the next wait.
  SetColor(LightRed);
  Line(0, 470, GetMaxX(), 470);
  OutTextXY(300, 440, "dopo");
  ConsoleDelay(1);
  EXPECT_EQ(ShowsFrame(window, "scale_one_later_rows"), "");

  // Its contents lost behind its back, the window is drawn anew on the expose.
  ASSERT_TRUE(MapWindowExternally(Server, window, false));
  ASSERT_TRUE(MapWindowExternally(Server, window, true));
  ConsoleDelay(50);
  EXPECT_EQ(ShowsFrame(window, "scale_one_exposed"), "");
}

// After a resize: where the picture must stand, in screen pixels of the window.
struct ResizeCase {
  const char* name;
  int16_t adapter;
  int width;
  int height;
  PictureBox box;
};

void PrintTo(const ResizeCase& c, std::ostream* out) { *out << c.name; }

constexpr ResizeCase ResizeCases[] = {
    {"VgaAtTwiceItsSize", VGA, 1500, 1100, {110, 70, 1280, 960}},
    {"VgaSmallerThanItsSize", VGA, 500, 300, {50, 0, 400, 300}},
    {"Cga640x200At4to3Twice", CGADriver, 1400, 1000, {60, 20, 1280, 960}},
    {"Hercules720x348At4to3", HercMono, 1000, 900, {140, 180, 720, 540}},
};

// Every other row (or column) lit across the whole frame, the rest black: each line of
// the frame can be told from its neighbours on the screen.
void DrawStripes(bool rows) {
  const int16_t maxX = GetMaxX();
  const int16_t maxY = GetMaxY();
  SetColor(Black);
  for (int16_t y = 1; y <= maxY; y += 2) Line(0, y, maxX, y);
  SetColor(GetMaxColor());
  if (rows) {
    for (int16_t y = 1; y <= maxY; y += 2) Line(0, y, maxX, y);
  } else {
    for (int16_t x = 1; x <= maxX; x += 2) Line(x, 0, x, maxY);
  }
}

// The lengths of the runs of equal colour along a line of pixels of the screenshot, or
// empty when a pixel is neither black nor lit (a blend: the picture is not sharp).
std::vector<int> Runs(const RgbImage& shot, int x, int y, int dx, int dy, int count,
                      uint32_t lit) {
  std::vector<int> runs;
  uint32_t last = 0x1000000;
  for (int i = 0; i < count; ++i, x += dx, y += dy) {
    const uint32_t colour = shot.At(x, y);
    if (colour != 0 && colour != lit) return {};
    if (colour == last) {
      ++runs.back();
    } else {
      runs.push_back(1);
      last = colour;
    }
  }
  return runs;
}

// The stripes across the box: the same runs on every line across them (each screen line
// shows one frame line, nothing blends) and, when the picture is not smaller than the
// frame, every frame line shown once, as a run of the whole or next whole number of
// screen lines (nearest neighbour).
::testing::AssertionResult SharpStripes(const RgbImage& shot, const PictureBox& box, bool rows,
                                        int lines, uint32_t lit) {
  const int across = rows ? box.Width : box.Height;
  const int along = rows ? box.Height : box.Width;
  std::vector<int> runs;
  for (int i = 0; i < across; ++i) {
    const std::vector<int> line = rows ? Runs(shot, box.X + i, box.Y, 0, 1, along, lit)
                                       : Runs(shot, box.X, box.Y + i, 1, 0, along, lit);
    if (line.empty()) return ::testing::AssertionFailure() << "a blended pixel on line " << i;
    if (i > 0 && line != runs) return ::testing::AssertionFailure() << "line " << i << " differs";
    runs = line;
  }
  if (along < lines) return ::testing::AssertionSuccess();
  if (static_cast<int>(runs.size()) != lines)
    return ::testing::AssertionFailure() << runs.size() << " runs for " << lines << " lines";
  for (int run : runs)
    if (run != along / lines && run != (along + lines - 1) / lines)
      return ::testing::AssertionFailure()
             << "a run of " << run << " for " << along << "/" << lines;
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult BlackOutside(const RgbImage& shot, const PictureBox& box) {
  for (int y = 0; y < shot.Height; ++y)
    for (int x = 0; x < shot.Width; ++x) {
      const bool inside =
          x >= box.X && x < box.X + box.Width && y >= box.Y && y < box.Y + box.Height;
      if (!inside && shot.At(x, y) != 0)
        return ::testing::AssertionFailure() << "(" << x << ", " << y << ") is not black";
    }
  return ::testing::AssertionSuccess();
}

class WindowResize : public WindowTest, public ::testing::WithParamInterface<ResizeCase> {};

TEST_P(WindowResize, KeepsThePictureSharpInItsShapeCentredOnBlack) {
  const ResizeCase& c = GetParam();
  Start(c.adapter, 2000, 1500);
  DrawStripes(true);
  DisplayPresent();
  const std::string window = ShownWindow();
  ASSERT_FALSE(window.empty());
  ASSERT_TRUE(ResizeWindow(Server, window, c.width, c.height));
  ConsoleDelay(50);   // the wait takes the resize and redraws
  const PictureBox& box = c.box;
  ASSERT_EQ(box.Width * 3, box.Height * 4) << "the expected box is not 4:3";
  const FrameView frame = GraphFrame();
  const uint32_t lit = PixelColour(frame, static_cast<uint8_t>(GetMaxColor()));
  for (bool rows : {true, false}) {
    SCOPED_TRACE(rows ? "row stripes" : "column stripes");
    if (!rows) {
      DrawStripes(false);
      ConsoleDelay(1);
    }
    RgbImage shot;
    ASSERT_TRUE(TakeWindowShot(Server, window, shot));
    ASSERT_EQ(shot.Width, c.width);
    ASSERT_EQ(shot.Height, c.height);
    EXPECT_TRUE(BlackOutside(shot, box));
    EXPECT_TRUE(SharpStripes(shot, box, rows, rows ? frame.Height : frame.Width, lit));
  }

  // A few columns of a sweep, drawn in place, show as the whole picture drawn anew on an
  // expose shows them.
  for (int16_t x = 100; x < 110; ++x) {
    PutPixel(x, static_cast<int16_t>(x + 20), static_cast<uint16_t>(GetMaxColor()));
    Line(x, GetMaxY() - 12, x, GetMaxY() - 4);
    ConsoleDelay(1);
  }
  RgbImage changed;
  ASSERT_TRUE(TakeWindowShot(Server, window, changed));
  ASSERT_TRUE(MapWindowExternally(Server, window, false));
  ASSERT_TRUE(MapWindowExternally(Server, window, true));
  ConsoleDelay(50);
  RgbImage redrawn;
  ASSERT_TRUE(TakeWindowShot(Server, window, redrawn));
  const std::string name = std::string("resize_") + c.name;
  EXPECT_EQ(CompareImages(redrawn, changed, TALVIR_ACTUAL_DIR, name), "");
}

INSTANTIATE_TEST_SUITE_P(Sizes, WindowResize, ::testing::ValuesIn(ResizeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The mode changes of gcGraph and gcText, fifty times over: shown with its new picture
// on every entry into graphics, hidden on every return to text, the same window
// throughout, and gone after CloseGraph.
TEST_F(WindowTest, FollowsFiftyReturnsToTextAndBack) {
  Start(VGA);
  std::string first;
  for (int cycle = 0; cycle < 50; ++cycle) {
    SCOPED_TRACE("cycle " + std::to_string(cycle));
    SetGraphMode(VGAHi);
    DrawScene(cycle);
    DisplayPresent();
    const std::string window = FindWindow(Server, Title);
    ASSERT_FALSE(window.empty());
    if (cycle == 0) first = window;
    EXPECT_EQ(window, first);
    ASSERT_TRUE(WindowMapped(Server, window));
    ASSERT_EQ(ShowsFrame(window, "cycle_" + std::to_string(cycle)), "");
    RestoreCrtMode();
    ASSERT_FALSE(WindowMapped(Server, window));
  }
  CloseGraph();
  EXPECT_EQ(FindWindow(Server, Title), "");
}

// What a key pressed in the window means to a wait: a key, the break key, or nothing (a
// bare modifier, which the wait sits out).
struct KeyCase {
  const char* name;
  const char* keys;
  WaitOutcome outcome;
};

void PrintTo(const KeyCase& c, std::ostream* out) { *out << c.name; }

constexpr KeyCase KeyCases[] = {
    {"Letter", "a", woKey},
    {"Enter", "Return", woKey},
    {"Escape", "Escape", woKey},
    {"FunctionKey", "F1", woKey},
    {"ArrowKey", "Left", woKey},
    {"ShiftedLetter", "shift+a", woKey},
    {"ControlC", "ctrl+c", woBreak},
    {"ShiftAlone", "shift", woTimeout},
    {"ControlAlone", "ctrl", woTimeout},
    {"AltAlone", "alt", woTimeout},
};

class WindowKey : public WindowTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(WindowKey, EndsTheWaitAsItShould) {
  const KeyCase& c = GetParam();
  Start(VGA);
  DrawScene(0);
  DisplayPresent();
  const std::string window = ShownWindow();
  ASSERT_FALSE(window.empty());
  ASSERT_TRUE(SendKeys(Server, window, c.keys));
  if (c.outcome != woTimeout) {
    EXPECT_EQ(SdlPresenter.Wait(FailSafeMs, -1), c.outcome);
    return;
  }
  // A bare modifier must not end a wait, however late it arrives: the letter sent after
  // it ends the first wait and the break key after that the second. Had the modifier
  // counted, the letter would end the second wait instead.
  ASSERT_TRUE(SendKeys(Server, window, "a"));
  EXPECT_EQ(SdlPresenter.Wait(FailSafeMs, -1), woKey);
  ASSERT_TRUE(SendKeys(Server, window, "ctrl+c"));
  EXPECT_EQ(SdlPresenter.Wait(FailSafeMs, -1), woBreak);
}

INSTANTIATE_TEST_SUITE_P(Keys, WindowKey, ::testing::ValuesIn(KeyCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Runs action on another thread a moment after the start, while this one waits
// (blocked by then); if the wait has not ended after the fail-safe time, a byte on
// standard input ends it.
class Helper {
 public:
  template <typename Action>
  Helper(StdinPipe& input, Action action)
      : Thread([&input, action, this] {
          Sleep(300);
          action();
          for (int ms = 0; ms < FailSafeMs && !Done; ms += 10) Sleep(10);
          if (!Done) {
            FailSafe = true;
            input.Poke();
          }
        }) {}

  // The wait has ended: whether the action ended it.
  bool Finish() {
    Done = true;
    Thread.join();
    return !FailSafe;
  }

 private:
  static void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

  std::atomic<bool> Done = false;
  std::atomic<bool> FailSafe = false;
  std::thread Thread;
};

TEST_F(WindowTest, KeySentToTheWindowEndsTheKeyWait) {
  Start(VGA);
  Input.Take();
  DrawScene(0);
  DisplayPresent();
  const std::string window = ShownWindow();
  ASSERT_FALSE(window.empty());
  Helper helper(Input, [&] { SendKeys(Server, window, "space"); });
  ConsoleReadKey();
  EXPECT_TRUE(helper.Finish()) << "the key did not reach the wait";
  EXPECT_FALSE(WindowClosed);
}

TEST_F(WindowTest, CloseButtonEndsTheKeyWait) {
  Start(VGA);
  Input.Take();
  DrawScene(0);
  DisplayPresent();
  const std::string window = ShownWindow();
  ASSERT_FALSE(window.empty());
  Helper helper(Input, [&] { RequestClose(Server, window); });
  ConsoleReadKey();
  EXPECT_TRUE(helper.Finish()) << "the close request did not reach the wait";
  EXPECT_TRUE(WindowClosed);
}

// A sweep as the curve tracer makes it: a column and a pause, until the window closes.
TEST_F(WindowTest, CloseButtonEndsASweep) {
  Start(VGA);
  DisplayPresent();
  const std::string window = ShownWindow();
  ASSERT_FALSE(window.empty());
  std::thread closer([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));   // a few columns in
    RequestClose(Server, window);
  });
  int column = 0;
  for (; column < 640 && !WindowClosed; ++column) {
    SetColor(Blue);
    Line(column, 470, column, 479);
    ConsoleDelay(100);
  }
  closer.join();
  EXPECT_TRUE(WindowClosed);
  EXPECT_LT(column, 640);
  // The next entry into graphics forgets the close and shows the window again.
  RestoreCrtMode();
  SetGraphMode(VGAHi);
  EXPECT_FALSE(WindowClosed);
  DisplayPresent();
  EXPECT_TRUE(WindowMapped(Server, window));
}

// Keys pressed in the window during a sweep wait for the key wait after it; those
// nobody read are dropped when the window hides on the return to text.
TEST_F(WindowTest, KeysOfASweepWaitForTheKeyWaitAndGoWithTheWindow) {
  Start(VGA);
  Input.Take();
  DisplayPresent();
  const std::string window = ShownWindow();
  ASSERT_FALSE(window.empty());

  ASSERT_TRUE(SendKeys(Server, window, "a"));
  for (int column = 0; column < 5; ++column) ConsoleDelay(100);
  Helper nothing(Input, [] {});
  ConsoleReadKey();
  EXPECT_TRUE(nothing.Finish()) << "the key of the sweep did not end the key wait";

  // Read by the sweep's pauses, or still queued in the window when it hides.
  for (int pauses : {5, 0}) {
    SCOPED_TRACE(std::to_string(pauses) + " pauses after the key");
    ASSERT_TRUE(SendKeys(Server, window, "b"));
    for (int column = 0; column < pauses; ++column) ConsoleDelay(100);
    GraphicsControl(gcText);
    GraphicsControl(gcGraph);
    DisplayPresent();
    ASSERT_TRUE(WindowMapped(Server, window));
    Helper closer(Input, [&] { RequestClose(Server, window); });
    ConsoleReadKey();
    EXPECT_TRUE(closer.Finish());
    EXPECT_TRUE(WindowClosed) << "a key of the previous plot ended this one's key wait";
  }
}

}  // namespace
