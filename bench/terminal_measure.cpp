// SPDX-License-Identifier: MIT
// What the terminal presenters cost, for kitty, sixel and the text cells: the program's side of a pty
// whose other side is a fake terminal that answers the probe at once and counts the
// bytes it receives. Figures: the probe, the first frame (encoded and written whole),
// the bytes of a whole frame and of one sweep step, and the CPU of a sweep step (this
// thread only; the fake terminal's reading is not counted), at scales 1 to 3, then on
// terminals of awkward sizes (a text area shorter than the picture, no pixels said,
// absurd reports), and the text cells beside sixel at 80x24 and 200x60 cells. Printed on
// standard error.
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/console/console.h"
#include "platform/graph/presenter.h"
#include "platform/display/image_presenter.h"
#include "platform/display/text_cells_presenter.h"
#include "platform/graph/library.h"
#include "platform/graph/graph.h"

namespace {

constexpr int Steps = 600;

std::atomic<long long> Received{0};
std::atomic<bool> Stop{false};

double ThreadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// What the fake terminal answers to the window-size reports where it is asked them
// (the kernel has no pixels): nothing, or the reply set for the measure.
std::string SizeReplies;

// The fake terminal: answers the probe as kitty and as a sixel terminal would, counts
// everything else.
void FakeTerminal(int master) {
  std::string heard;
  while (!Stop) {
    pollfd watched{master, POLLIN, 0};
    if (poll(&watched, 1, 50) <= 0) continue;
    char buffer[65536];
    const ssize_t got = read(master, buffer, sizeof buffer);
    if (got <= 0) return;
    Received += got;
    heard.append(buffer, static_cast<size_t>(got));
    const size_t question = heard.find("\x1b[c");
    if (question == std::string::npos) {
      if (heard.size() > 2) heard.erase(0, heard.size() - 2);   // a question split in two
      continue;
    }
    const bool sizeAsked = heard.find("\x1b[16t") != std::string::npos;
    heard.erase(0, question + 3);
    const std::string reply = "\x1b_Gi=31;OK\x1b\\" + (sizeAsked ? SizeReplies : "") +
                              "\x1b[?63;1;2;4;6;9;15;16;22;28c";
    [[maybe_unused]] ssize_t written = write(master, reply.data(), reply.size());
  }
}

void DrawColumn(int column) {
  const int16_t x = static_cast<int16_t>(column % 640);
  PutPixel(x, static_cast<int16_t>(20 + column * 37 % 420), Yellow);
  SetColor(column % 3 == 0 ? Red : Blue);
  Line(x, 455, x, 463);
}

// Something like a plot screen: boxes, axes, text.
void DrawScreen() {
  SetColor(White);
  Rectangle(0, 0, 639, 15);
  Rectangle(0, 464, 639, 479);
  Line(0, 240, 639, 240);
  Line(320, 16, 320, 463);
  OutTextXY(200, 4, "y = sin(x) [fattore di zoom: 50x]");
  for (int16_t x = 20; x < 640; x += 50) OutTextXY(x, 244, "-1");
}

long long Waited(long long before) {
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  return Received - before;
}

void Measure(const char* name, ImageProtocol protocol, const std::string& where,
             const Presenter& presenter = TerminalImagePresenter) {
  using Clock = std::chrono::steady_clock;
  ForgetTerminalAnswers();
  WantTerminalProtocol(protocol);
  ActivePresenter = &presenter;
  const auto probeStart = Clock::now();
  int16_t driver = Detect;
  int16_t mode = 0;
  InitGraph(driver, mode, "");
  const double probeMs = std::chrono::duration<double, std::milli>(Clock::now() - probeStart).count();
  if (GraphResult() != grOk) {
    std::fprintf(stderr, "%s: the presenter did not open\n", name);
    return;
  }
  DrawScreen();
  long long before = Received;
  const auto frameStart = Clock::now();
  DisplayPresent();
  const double frameMs = std::chrono::duration<double, std::milli>(Clock::now() - frameStart).count();
  const long long frameBytes = Waited(before);
  before = Received;
  const double cpuStart = ThreadCpuSeconds();
  for (int column = 0; column < Steps; ++column) {
    DrawColumn(column);
    DisplayPresent();
  }
  const double stepCpu = (ThreadCpuSeconds() - cpuStart) / Steps;
  const long long stepBytes = Waited(before) / Steps;
  std::fprintf(stderr,
               "%-6s %s: probe %.2f ms, first frame %.2f ms, %lld bytes a whole frame, "
               "%lld bytes a sweep step, %.1f us CPU a step (%.3f%% of a core at 10 steps/s)\n",
               name, where.c_str(), probeMs, frameMs, frameBytes, stepBytes, stepCpu * 1e6, stepCpu * 10 * 100);
  CloseGraph();
}

struct AwkwardTerminal {
  const char* Name;
  unsigned short Rows;
  unsigned short Columns;
  unsigned short Across;
  unsigned short Down;
  const char* SizeReplies;
};

}  // namespace

int main() {
  int master = -1;
  int slave = -1;
  if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return 1;
  dup2(slave, STDIN_FILENO);
  dup2(slave, STDOUT_FILENO);
  std::thread terminal(FakeTerminal, master);
  InitConsole();
  RegisterBGIdriver(EGAVGA);
  SetInstalledAdapter(VGA);
  for (int scale = 1; scale <= 3; ++scale) {
    // Cells of 6x13 pixels, a text area a little larger than the picture at the scale.
    const unsigned short columns = static_cast<unsigned short>((640 * scale + 20) / 6);
    const unsigned short rows = static_cast<unsigned short>((480 * scale + 40) / 13);
    winsize area{rows, columns, static_cast<unsigned short>(columns * 6),
                 static_cast<unsigned short>(rows * 13)};
    ioctl(master, TIOCSWINSZ, &area);
    Measure("kitty", ipKitty, "scale " + std::to_string(scale));
    Measure("sixel", ipSixel, "scale " + std::to_string(scale));
  }
  // Terminals that hold the picture at scale 1 only in part or say nothing of pixels.
  const AwkwardTerminal awkward[] = {
      // name                                      rows cols across down  size replies
      {"xterm 80x24 (480 x 312 pixels)",           24,  80,  480,   312,  ""},
      {"no pixel size said",                       40,  110, 0,     0,    ""},
      {"cells of a million pixels, 3000 columns",  1000, 3000, 0,   0,    "\x1b[6;1000000;1000000t"},
      {"text area of 32000 x 32000 pixels",        40,  110, 0,     0,    "\x1b[4;32000;32000t"},
  };
  for (const AwkwardTerminal& terminal : awkward) {
    winsize area{terminal.Rows, terminal.Columns, terminal.Across, terminal.Down};
    ioctl(master, TIOCSWINSZ, &area);
    SizeReplies = terminal.SizeReplies;
    Measure("kitty", ipKitty, terminal.Name);
    Measure("sixel", ipSixel, terminal.Name);
  }
  // The text cells beside sixel, on terminals of 80x24 and 200x60 cells that say no
  // pixels, in a UTF-8 locale.
  setenv("TERM", "xterm-256color", 1);
  setenv("LC_ALL", "C.UTF-8", 1);
  for (const auto& [columns, rows] : {std::pair<unsigned short, unsigned short>{80, 24}, {200, 60}}) {
    winsize area{rows, columns, 0, 0};
    ioctl(master, TIOCSWINSZ, &area);
    SizeReplies = "";
    const std::string where = std::to_string(columns) + "x" + std::to_string(rows) + " cells";
    Measure("text", ipAny, where, TextCellPresenter);
    Measure("sixel", ipSixel, where);
  }
  RestoreConsole();
  Stop = true;
  terminal.join();
  return 0;
}
