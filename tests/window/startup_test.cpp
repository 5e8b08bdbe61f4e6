// SPDX-License-Identifier: MIT
// The real program's start-up against display servers that fail it: a server that accepts
// the connection and never answers (a silent socket, as X display and as Wayland
// compositor) counts as absent after a bounded wait and the next screen is tried, and
// SIGTERM, SIGHUP and the break key end the program meanwhile with the terminal as it
// was; and the window shows the whole plot on X servers of every true-colour depth,
// while a palette (8-bit) server is no display, said cleanly.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/dialogue_texts.h"
#include "tests/support/png.h"
#include "tests/support/process.h"
#include "tests/support/pty.h"
#include "tests/support/temporary_folder.h"
#include "tests/support/weston.h"
#include "tests/support/xvfb.h"
#include "tests/window/program_run.h"

namespace {

using namespace program_run;

// Far more than the program's bounded wait for a silent server (a few seconds), so that
// a busy machine does not fail the test; a program that hangs is ended after it.
constexpr int StartUpLimitMs = 30000;

// ---- A silent display server ------------------------------------------------------------

// Unix sockets that accept every connection and never send a byte.
struct SilentServer {
  std::vector<int> Listeners;
  std::vector<int> Clients;
  std::vector<std::string> Files;      // removed when it stops
};

// A listening socket at path (in the abstract namespace when abstract); -1 on failure.
int ListenAt(const std::string& path, bool abstract) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() + 1 >= sizeof address.sun_path) return -1;
  path.copy(address.sun_path + (abstract ? 1 : 0), path.size());
  const socklen_t length =
      static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() + (abstract ? 1 : 0));
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return -1;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(fd, 16) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

void StopSilent(SilentServer& server) {
  for (int fd : server.Listeners) close(fd);
  for (int fd : server.Clients) close(fd);
  for (const std::string& file : server.Files) unlink(file.c_str());
  server = SilentServer{};
}

// The lock of X display n, made the way X servers make theirs (so that no Xvfb of another
// test takes the number meanwhile); false when the number is taken.
bool LockDisplay(int n, SilentServer& server) {
  const std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
  const int fd = open(lock.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0444);
  if (fd < 0) return false;
  char pid[16];
  const int length = std::snprintf(pid, sizeof pid, "%10d\n", static_cast<int>(getpid()));
  [[maybe_unused]] ssize_t written = write(fd, pid, static_cast<size_t>(length));
  close(fd);
  server.Files.push_back(lock);
  return true;
}

// A silent X server on a free display number, at both places a client looks for one
// (the abstract socket and the file in /tmp/.X11-unix); its DISPLAY, or empty.
std::string StartSilentX(SilentServer& server) {
  mkdir("/tmp/.X11-unix", 01777);
  for (int n = 500 + getpid() % 300; n < 1000; ++n) {
    const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
    if (access(socket.c_str(), F_OK) == 0 || !LockDisplay(n, server)) continue;
    const int file = ListenAt(socket, false);
    if (file >= 0) server.Files.push_back(socket);
    const int abstract = ListenAt(socket, true);
    if (file >= 0 && abstract >= 0) {
      server.Listeners = {file, abstract};
      return ":" + std::to_string(n);
    }
    if (abstract >= 0) close(abstract);
    if (file >= 0) close(file);
    StopSilent(server);
  }
  return {};
}

bool StartSilentWayland(SilentServer& server, const std::string& path) {
  const int fd = ListenAt(path, false);
  if (fd < 0) return false;
  server.Listeners = {fd};
  server.Files = {path};
  return true;
}

// Takes the connections waiting; true once any client has connected.
bool Connected(SilentServer& server) {
  for (int listener : server.Listeners)
    for (int client; (client = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC)) >= 0;)
      server.Clients.push_back(client);
  return !server.Clients.empty();
}

// ---- The program on a terminal ----------------------------------------------------------

// `stty -g` of the terminal at path.
std::string TerminalSettings(const std::string& path) {
  const ChildResult settings = RunChild({{"stty", "-g", "-F", path}, EnvironmentWithoutDisplay()}, "");
  return settings.ExitCode == 0 ? settings.Output : "stty failed: " + settings.Errors;
}

// The settings of a new terminal, as the program's terminal has them at its start.
std::string NewTerminalSettings() {
  int master = -1;
  int slave = -1;
  char name[64] = {};
  if (openpty(&master, &slave, name, nullptr, nullptr) != 0) return "no terminal";
  const std::string settings = TerminalSettings(name);
  close(slave);
  close(master);
  return settings;
}

enum Silence : int { siX11, siWayland };

class SilentStartUp : public ::testing::Test {
 protected:
  void TearDown() override {
    KillPty(Program);
    if (Slave >= 0) close(Slave);
    StopSilent(Server);
  }

  // The program on a terminal of its own (TERM as given, or as the tests have it), with
  // the silent server as its only display. The test keeps the terminal open, so its settings can be read after the end.
  void Start(Silence silence, const char* term = nullptr) {
    std::vector<std::string> environment = EnvironmentWithoutDisplay();
    if (term != nullptr) environment = WithVariable(environment, "TERM", term);
    if (silence == siX11) {
      const std::string display = StartSilentX(Server);
      ASSERT_FALSE(display.empty()) << "no free X display number";
      environment = WithVariable(environment, "DISPLAY", display);
    } else {
      ASSERT_TRUE(StartSilentWayland(Server, Folder.Path + "/wayland-silent"));
      environment = WithVariable(environment, "WAYLAND_DISPLAY", Folder.Path + "/wayland-silent");
    }
    Before = NewTerminalSettings();
    ASSERT_TRUE(StartInPty(Program, program_run::Program(environment)));
    SlavePath = ptsname(Program.Master);
    Slave = open(SlavePath.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(Slave, 0);
  }

  // Pumps the terminal until the program has connected to the silent server.
  bool WaitForConnection() {
    return PumpPtys({&Program}, [&] { return Connected(Server); }, StartUpLimitMs);
  }

  bool WaitForOutput(std::string_view text) {
    return PumpPtys({&Program}, [&] { Connected(Server); return CountOf(Program.Output, text) > 0; },
                    StartUpLimitMs);
  }

  // Pumps until the program has ended; false when it did not within the limit.
  bool WaitForEnd() {
    return PumpPtys(
        {&Program},
        [&] {
          if (!Program.Reaped && waitpid(Program.Pid, &Program.WaitStatus, WNOHANG) == Program.Pid)
            Program.Reaped = true;
          return Program.Reaped;
        },
        StartUpLimitMs);
  }

  TemporaryFolder Folder;
  SilentServer Server;
  PtyChild Program;
  std::string Before;
  std::string SlavePath;
  int Slave = -1;
};

class SilentDisplay : public SilentStartUp, public ::testing::WithParamInterface<Silence> {};

std::string SilenceName(const ::testing::TestParamInfo<Silence>& info) {
  return info.param == siX11 ? "X11" : "Wayland";
}

// The silent server counts as no display: the next screens are tried (the terminal,
// which shows no images here, then its text cells), so the dialogue starts as always.
TEST_P(SilentDisplay, CountsAsAbsentAndTheProgramGoesOn) {
  Start(GetParam(), "xterm-256color");
  ASSERT_TRUE(WaitForConnection()) << "the program never connected: " << Program.Output;
  ASSERT_TRUE(WaitForOutput(texts::FunctionPrompt)) << "hangs at the start: " << Program.Output;
  EXPECT_EQ(Program.Output.find(texts::NoGraphics), std::string::npos) << Program.Output;
  Program.Pending += "\r";
  ASSERT_TRUE(WaitForOutput(texts::PressKey)) << Program.Output;
  Program.Pending += "q";
  ASSERT_TRUE(WaitForEnd()) << Program.Output;
  ASSERT_TRUE(WIFEXITED(Program.WaitStatus));
  EXPECT_EQ(WEXITSTATUS(Program.WaitStatus), 0);
  EXPECT_EQ(TerminalSettings(SlavePath), Before);
}

INSTANTIATE_TEST_SUITE_P(Servers, SilentDisplay, ::testing::Values(siX11, siWayland), SilenceName);

// A signal while the program waits for the silent server.
struct StallCase {
  const char* Name;
  Silence Server;
  int Signal;         // sent to the program; SIGINT: Ctrl-C typed on its terminal
};

void PrintTo(const StallCase& c, std::ostream* out) { *out << c.Name; }

constexpr StallCase StallCases[] = {
    {"TermOnX11", siX11, SIGTERM},         {"HupOnX11", siX11, SIGHUP},
    {"ControlCOnX11", siX11, SIGINT},      {"TermOnWayland", siWayland, SIGTERM},
    {"HupOnWayland", siWayland, SIGHUP},   {"ControlCOnWayland", siWayland, SIGINT},
};

class StalledStartUp : public SilentStartUp, public ::testing::WithParamInterface<StallCase> {};

// SIGTERM and SIGHUP end the program at once by that very signal; Ctrl-C is the break
// key: run-time error 255 after the farewell's key. The terminal is as it was.
TEST_P(StalledStartUp, TheSignalEndsTheProgramWithTheTerminalRestored) {
  const StallCase& c = GetParam();
  Start(c.Server);
  ASSERT_TRUE(WaitForConnection()) << "the program never connected: " << Program.Output;
  if (c.Signal == SIGINT) {
    Program.Pending += "\x03";
    ASSERT_TRUE(WaitForOutput(texts::PressKey)) << "the break key was swallowed: " << Program.Output;
    EXPECT_NE(Program.Output.find("Runtime error 255"), std::string::npos) << Program.Output;
    Program.Pending += "q";
  } else {
    ASSERT_EQ(kill(Program.Pid, c.Signal), 0);
  }
  ASSERT_TRUE(WaitForEnd()) << "the signal was swallowed: " << Program.Output;
  if (c.Signal == SIGINT) {
    ASSERT_TRUE(WIFEXITED(Program.WaitStatus)) << Program.WaitStatus;
    EXPECT_EQ(WEXITSTATUS(Program.WaitStatus), 255);
  } else {
    ASSERT_TRUE(WIFSIGNALED(Program.WaitStatus)) << Program.WaitStatus;
    EXPECT_EQ(WTERMSIG(Program.WaitStatus), c.Signal);
  }
  EXPECT_EQ(TerminalSettings(SlavePath), Before);
}

INSTANTIATE_TEST_SUITE_P(Signals, StalledStartUp, ::testing::ValuesIn(StallCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// A silent X server and a working Wayland compositor: X counts as absent, and the window
// opens on Wayland.
TEST(SilentXWithWayland, TheWindowOpensOnWayland) {
  SilentServer silent;
  const std::string display = StartSilentX(silent);
  ASSERT_FALSE(display.empty());
  WestonServer weston;
  ASSERT_TRUE(StartWeston(weston, true));
  Child talvir;
  ASSERT_TRUE(StartChild(talvir, program_run::Program(
                                     WithVariable(EnvironmentForWeston(weston), "DISPLAY", display))));
  EXPECT_TRUE(WaitForText(talvir, FunctionPrompt, 1, StartUpLimitMs)) << talvir.OutputText;
  EXPECT_TRUE(talvir.OutputText.starts_with(texts::FirstBannerLine)) << talvir.OutputText;
  EXPECT_TRUE(Connected(silent)) << "X was not tried";
  EXPECT_TRUE(SendInput(talvir, "sin(x)\n\n"));
  WestonWindow window;
  EXPECT_TRUE(WaitForWestonWindow(weston, Title, true, window)) << talvir.OutputText;
  KillChild(talvir);
  StopWeston(weston);
  StopSilent(silent);
}

// ---- X servers of every depth -----------------------------------------------------------

// An X server's depth and the bits of its red, green and blue channels.
struct DepthCase {
  const char* Name;
  int Depth;
  int Bits[3];
};

void PrintTo(const DepthCase& c, std::ostream* out) { *out << c.Name; }

constexpr DepthCase DepthCases[] = {
    {"Depth16", 16, {5, 6, 5}},
    {"Depth24", 24, {8, 8, 8}},
    {"Depth30", 30, {10, 10, 10}},
};

// An 8-bit channel as a channel of bits bits shows it (cut to its top bits, or widened by
// repeating them), read back as the screenshots read it.
uint8_t OnChannel(uint8_t value, int bits) {
  const unsigned top = (1u << bits) - 1;
  unsigned shown = value >> (bits < 8 ? 8 - bits : 0);
  if (bits > 8) shown = (static_cast<unsigned>(value) << (bits - 8)) | (value >> (16 - bits));
  return static_cast<uint8_t>(shown * 255 / top);
}

RgbImage OnDepth(RgbImage image, const DepthCase& c) {
  for (size_t i = 0; i < image.Pixels.size(); ++i)
    image.Pixels[i] = OnChannel(image.Pixels[i], c.Bits[i % 3]);
  return image;
}

class ProgramOnDepth : public ::testing::TestWithParam<DepthCase> {
 protected:
  void TearDown() override {
    KillChild(Talvir);
    StopXvfb(Server);
  }
  XServer Server;
  Child Talvir;
};

// The whole plot of sin(x), pixel for pixel the golden image in the server's colours.
TEST_P(ProgramOnDepth, ShowsTheWholePlot) {
  const DepthCase& c = GetParam();
  RgbImage golden;
  std::string error;
  ASSERT_TRUE(ReadPng(std::string(TALVIR_GOLDEN_DIR) + "/sin_x_zoom50.png", golden, error)) << error;
  const RgbImage expected = OnDepth(golden, c);
  ASSERT_TRUE(StartXvfb(Server, 800, 600, c.Depth));
  ASSERT_TRUE(StartChild(Talvir, program_run::Program(EnvironmentFor(Server))));
  ASSERT_TRUE(WaitForText(Talvir, FunctionPrompt, 1, PromptTimeoutMs)) << Talvir.OutputText;
  ASSERT_TRUE(SendInput(Talvir, "sin(x)\n50\n"));
  const std::string window = WaitForWindow(Server, Title, true);
  ASSERT_FALSE(window.empty()) << Talvir.OutputText;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(SweepTimeoutMs);
  RgbImage shot;
  bool whole = false;
  while (!whole && std::chrono::steady_clock::now() < end) {
    whole = TakeWindowShot(Server, window, shot) && shot.Width == expected.Width &&
            shot.Height == expected.Height && shot.Pixels == expected.Pixels;
    if (!whole) std::this_thread::sleep_for(std::chrono::milliseconds(500));
  }
  EXPECT_EQ(CompareImages(expected, shot, TALVIR_ACTUAL_DIR, std::string("depth_") + c.Name), "");
  EXPECT_TRUE(SendKeys(Server, window, "space"));
  EXPECT_TRUE(WaitForText(Talvir, FunctionPrompt, 2, PromptTimeoutMs)) << Talvir.OutputText;
  EXPECT_TRUE(SendInput(Talvir, "\n"));
  CloseInput(Talvir);
  const ChildResult result = FinishChild(Talvir, PromptTimeoutMs);
  EXPECT_EQ(result.ExitCode, 0);
  EXPECT_EQ(Talvir.ErrorText, "");
}

INSTANTIATE_TEST_SUITE_P(Servers, ProgramOnDepth, ::testing::ValuesIn(DepthCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// A palette server (8 bits, PseudoColor) is no display for the window: the no-graphics
// message and nothing else.
TEST(ProgramOnPaletteServer, SaysItHasNoGraphicsAndNothingElse) {
  XServer server;
  ASSERT_TRUE(StartXvfb(server, 800, 600, 8));
  const ChildResult result =
      RunChild(program_run::Program(EnvironmentFor(server)), "sin(x)\n50\n", StartUpLimitMs);
  StopXvfb(server);
  EXPECT_TRUE(result.Finished);
  EXPECT_EQ(result.ExitCode, 0);
  EXPECT_EQ(result.Output, NoGraphics);
  EXPECT_EQ(result.Errors, "");
}

}  // namespace
