// SPDX-License-Identifier: MIT
// The private headless Weston of the end-to-end tests (see weston.h).
#include "support/weston.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
// Bounds both the wait for the compositor's sockets and one run of the screenshot program.
constexpr int StartTimeoutMs = 10000;
constexpr int PollStepMs = 50;

bool Exists(const std::string& path) {
  struct stat info{};
  return stat(path.c_str(), &info) == 0;
}

// The deadline is tested after the paths, so they are looked up at least once even with a timeout
// of 0. An empty list is true at once.
bool WaitForPaths(const std::vector<std::string>& paths, int timeoutMs) {
  const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    bool all = true;
    for (const std::string& path : paths) all = all && Exists(path);
    if (all) return true;
    if (Clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(PollStepMs));
  }
}

int Connect(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The name needs room for its closing zero: with the 108 bytes Linux gives sun_path, 107
  // characters is the longest that passes, and the strcpy below relies on this.
  if (path.size() >= sizeof address.sun_path) return -1;
  std::strcpy(address.sun_path, path.c_str());
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // The caller owns the returned descriptor and closes it.
  if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return fd;
  if (fd >= 0) close(fd);
  return -1;
}

// Sends one command to the input module; its answer without the final "ok" line, or
// false when it failed.
bool Command(const WestonServer& server, const std::string& command, std::string& answer) {
  // Without the input module there is no command socket, so everything built on Command returns
  // false here.
  if (server.InputSocket.empty()) return false;
  const int fd = Connect(server.InputSocket);
  if (fd < 0) return false;
  const std::string line = command + "\n";
  // A short write counts as a failure: the loop is skipped, the answer stays empty and the check
  // for "ok" below fails.
  bool sent = write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
  answer.clear();
  char buffer[4096];
  // A stream may deliver the answer in pieces, so they are gathered until a closing line is seen.
  // Waiting for end of file would hang, as the module keeps the connection open until this side
  // closes it.
  while (sent && !answer.ends_with("ok\n") && !answer.ends_with("error\n")) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got <= 0) break;
    answer.append(buffer, static_cast<size_t>(got));
  }
  close(fd);
  if (!answer.ends_with("ok\n")) return false;
  // Drops the three characters of "ok\n": "0 0 640 480 Demo\nok\n" goes from 20 characters to 17,
  // keeping the newline of the last window.
  answer.resize(answer.size() - 3);
  return true;
}

// The compositor's own environment. The module reads its socket path from TALVIR_WESTON_INPUT
// while loading and refuses to load without it.
std::vector<std::string> WestonEnvironment(const WestonServer& server) {
  std::vector<std::string> environment =
      WithVariable(EnvironmentWithoutDisplay(), "XDG_RUNTIME_DIR", server.RuntimeDir);
  if (!server.InputSocket.empty())
    environment = WithVariable(environment, "TALVIR_WESTON_INPUT", server.InputSocket);
  return environment;
}

}  // namespace

bool StartWeston(WestonServer& server, bool withInput, int width, int height) {
  // Every field starts blank, and InputSocket must be filled before WestonEnvironment is called. A
  // failure after the folder is made leaves RuntimeDir set, so StopWeston can still clean up.
  server = WestonServer{};
  char folder[] = "/tmp/talvir-weston-XXXXXX";   // mkdtemp makes it 0700
  if (!mkdtemp(folder)) return false;
  server.RuntimeDir = folder;
  server.Socket = "wayland-talvir";
  if (withInput) server.InputSocket = server.RuntimeDir + "/input";
  std::vector<std::string> arguments = {
      "weston", "--backend=headless-backend.so", "--use-pixman", "--shell=desktop-shell.so",
      "--no-config", "--debug", "--socket=" + server.Socket, "--width=" + std::to_string(width),
      "--height=" + std::to_string(height), "--log=" + server.RuntimeDir + "/weston.log"};
  if (withInput) arguments.push_back(std::string("--modules=") + TALVIR_WESTON_INPUT_MODULE);
  if (!StartChild(server.Weston, ChildOptions{arguments, WestonEnvironment(server), coPipe}))
    return false;
  std::vector<std::string> sockets = {server.RuntimeDir + "/" + server.Socket};
  if (withInput) sockets.push_back(server.InputSocket);
  return WaitForPaths(sockets, StartTimeoutMs);
}

void StopWeston(WestonServer& server) {
  // The compositor goes first, as its sockets and log live in the folder removed next.
  KillChild(server.Weston);
  if (!server.RuntimeDir.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(server.RuntimeDir, ignored);
  }
  server.RuntimeDir.clear();
}

std::vector<std::string> EnvironmentForWeston(const WestonServer& server) {
  std::vector<std::string> environment =
      WithVariable(EnvironmentWithoutDisplay(), "XDG_RUNTIME_DIR", server.RuntimeDir);
  // The socket is a bare name that Wayland clients look up in XDG_RUNTIME_DIR, so the two
  // variables have to match.
  return WithVariable(environment, "WAYLAND_DISPLAY", server.Socket);
}

namespace {

// The lines "X Y WIDTH HEIGHT TITLE" of an answer.
std::vector<WestonWindow> Boxes(const std::string& answer) {
  std::vector<WestonWindow> windows;
  std::istringstream lines(answer);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    WestonWindow window;
    fields >> window.X >> window.Y >> window.Width >> window.Height;
    // The title is the rest of the line, spaces included: "10 20 640 480 My App" gives "My App".
    // With nothing after the numbers it stays empty.
    std::getline(fields >> std::ws, window.Title);
    windows.push_back(window);
  }
  return windows;
}

}  // namespace

bool ListWestonWindows(const WestonServer& server, std::vector<WestonWindow>& windows) {
  std::string answer;
  if (!Command(server, "windows", answer)) return false;
  windows = Boxes(answer);
  return true;
}

// The module forgets its list once it has answered, so a call before an action discards older
// damage and the next one reports what came after.
bool TakeWestonDamage(const WestonServer& server, std::vector<WestonWindow>& commits) {
  std::string answer;
  if (!Command(server, "damage", answer)) return false;
  commits = Boxes(answer);
  return true;
}

bool WaitForWestonWindow(const WestonServer& server, const std::string& title, bool shown,
                         WestonWindow& window, int timeoutMs) {
  const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    std::vector<WestonWindow> windows;
    // A failed command says nothing about the window, so it is tried again even when waiting for
    // the window to go.
    if (ListWestonWindows(server, windows)) {
      bool found = false;
      for (const WestonWindow& each : windows)
        if (each.Title == title) {
          // There is no early exit, so the last of several equal titles wins. When waiting for a
          // window to go, this may hold its box from an earlier round.
          window = each;
          found = true;
        }
      if (found == shown) return true;
    }
    if (Clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(PollStepMs));
  }
}

bool ResizeWestonWindow(const WestonServer& server, const std::string& title, int width,
                        int height) {
  std::string answer;
  // The title comes last because it may hold spaces; the module compares all that follows the two
  // numbers. True means the request was passed on, not that the client has drawn at the new size.
  return Command(server, "resize " + std::to_string(width) + " " + std::to_string(height) + " " + title,
                 answer);
}

bool PressWestonKeys(const WestonServer& server, const std::vector<int>& codes) {
  // Codes 29 and 46 become "key 29 46": Ctrl down, C down, C up, Ctrl up. An empty list sends a
  // bare "key", which the module answers with "error".
  std::string command = "key";
  for (int code : codes) command += " " + std::to_string(code);
  std::string answer;
  return Command(server, command, answer);
}

bool MoveWestonPointer(const WestonServer& server, int x, int y) {
  std::string answer;
  return Command(server, "move " + std::to_string(x) + " " + std::to_string(y), answer);
}

bool ClickWestonAt(const WestonServer& server, int x, int y) {
  std::string answer;
  // The click carries no position and lands where the pointer is, so the move must have been
  // answered first.
  return MoveWestonPointer(server, x, y) && Command(server, "click 272", answer);
}

bool TakeWestonScreenshot(const WestonServer& server, RgbImage& image) {
  const std::string folder = server.RuntimeDir + "/shots";
  std::error_code ignored;
  // Older shots are cleared because the first file found below is taken as the new one.
  std::filesystem::remove_all(folder, ignored);
  if (!std::filesystem::create_directory(folder, ignored)) return false;
  // The screenshooter writes wayland-screenshot-DATE.png into its working folder.
  const ChildResult shot = RunChild(
      ChildOptions{{"sh", "-c", "cd \"$0\" && exec weston-screenshooter", folder},
                   EnvironmentForWeston(server), coPipe},
      "", StartTimeoutMs);
  if (!shot.Finished || shot.ExitCode != 0) return false;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) {
    std::string error;
    return ReadPng(entry.path().string(), image, error);
  }
  return false;
}

RgbImage CropImage(const RgbImage& image, int x, int y, int width, int height) {
  RgbImage part{width, height, {}};
  for (int row = y; row < y + height; ++row) {
    // A box that reaches outside the image gives an empty image, not a clipped part; touching the
    // right or bottom edge is allowed.
    if (row < 0 || row >= image.Height || x < 0 || x + width > image.Width) return RgbImage{};
    // Three bytes a pixel, row after row: in an image 100 wide, row 2 and x 5 start at (2 * 100 +
    // 5) * 3 = 615.
    const auto start = image.Pixels.begin() + (static_cast<long>(row) * image.Width + x) * 3;
    part.Pixels.insert(part.Pixels.end(), start, start + width * 3);
  }
  return part;
}
