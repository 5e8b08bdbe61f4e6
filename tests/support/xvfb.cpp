// SPDX-License-Identifier: MIT
// A private X server for end-to-end tests: Xvfb started on a free display number that it
// reports through -displayfd, X clients (xdotool) run against it, and the few things that
// need the protocol itself (map state, geometry, screenshots, the close request) done
// through Xlib on a short-lived connection of their own.
#include "tests/support/xvfb.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "tests/support/process.h"

// Last: Xlib's macros (Status, None, Bool) must not meet the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#undef Status   // an Xlib type macro; CommandResult has a member of that name

// Starts and stops an Xvfb child and works on its windows from the test process. StartXvfb forks
// the server, reads its display number from a pipe and fills the XServer that the later calls
// take; StopXvfb ends and reaps it. Searches, keys, resizing and mapping go through RunOnDisplay,
// which runs xdotool as a child and collects its output under a time limit. Window state,
// geometry, pixels and close requests use an Xlib connection that is closed before the call
// returns. Window ids pass between the two ways as decimal strings, empty meaning no window.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int StartTimeoutMs = 10000;
// How long the server may take to end after SIGTERM before StopXvfb sends SIGKILL.
constexpr int StopTimeoutMs = 5000;
constexpr int PollStepMs = 20;

// Errors of requests about windows that went away meanwhile are expected: they make the
// request fail instead of ending the test process.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

// The handler is process-wide and stays installed after the connection closes. Null if the server
// cannot be reached; otherwise the caller closes the display.
Display* Connect(const XServer& server) {
  XSetErrorHandler(IgnoreXError);
  return XOpenDisplay(server.DisplayName.c_str());
}

// Text that is no decimal number gives 0, which is no window's id, so requests about it fail.
Window WindowId(const std::string& window) {
  return static_cast<Window>(std::strtoul(window.c_str(), nullptr, 10));
}

int MsSince(Clock::time_point start) {
  return static_cast<int>(
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// ---- Child processes -----------------------------------------------------------------

std::vector<char*> CStrings(const std::vector<std::string>& texts) {
  // The pointers borrow from texts, which must outlive them unchanged; exec needs the closing null
  // to find the end of the list.
  std::vector<char*> pointers;
  for (const std::string& text : texts) pointers.push_back(const_cast<char*>(text.c_str()));
  pointers.push_back(nullptr);
  return pointers;
}

// In the child after fork: the output to the given descriptors (-1: /dev/null), and the
// child to die with the test process.
void PrepareChild(int outFd, int errFd) {
  // Set after the fork because a child does not inherit it; it stays in force across the exec.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  const int null = open("/dev/null", O_RDWR);
  dup2(null, STDIN_FILENO);
  // dup2 clears close-on-exec on the copy, so pipes opened with O_CLOEXEC survive the exec as the
  // standard streams only.
  dup2(outFd >= 0 ? outFd : null, STDOUT_FILENO);
  dup2(errFd >= 0 ? errFd : null, STDERR_FILENO);
}

// Reads what is there from fd into text; false at its end.
bool Drain(int fd, std::string& text) {
  // One read of at most 4096 bytes; callers poll again for the rest. An interrupted read counts as
  // still open, any other error as the end.
  char buffer[4096];
  const ssize_t got = read(fd, buffer, sizeof buffer);
  if (got > 0) text.append(buffer, static_cast<size_t>(got));
  return got > 0 || (got < 0 && errno == EINTR);
}

// Collects both outputs until both end or the time runs out; false on timeout.
bool CollectOutput(int outFd, int errFd, CommandResult& result, int timeoutMs) {
  // Both pipes are watched together: reading one to its end first could leave the child blocked on
  // the other, full one. The limit covers the whole run, not each wait: with 10000 ms allowed and
  // 9990 gone, the next poll waits at most 10.
  const Clock::time_point start = Clock::now();
  bool outOpen = true;
  bool errOpen = true;
  while (outOpen || errOpen) {
    const int left = timeoutMs - MsSince(start);
    if (left <= 0) return false;
    // poll skips negative descriptors and leaves their revents at 0, so an output that has ended
    // is not read again.
    pollfd watched[2] = {{outOpen ? outFd : -1, POLLIN, 0}, {errOpen ? errFd : -1, POLLIN, 0}};
    if (poll(watched, 2, left) < 0 && errno != EINTR) return false;
    // Any event leads to a read, not just POLLIN: a closed pipe may report only POLLHUP, and the
    // read is what notices the end.
    if (watched[0].revents) outOpen = Drain(outFd, result.Output);
    if (watched[1].revents) errOpen = Drain(errFd, result.Errors);
  }
  return true;
}

// Blocks until the child ends and reaps it. Death by a signal gives -1, as does a failed wait.
int ExitStatus(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

CommandResult RunCommand(const std::vector<std::string>& arguments,
                         const std::vector<std::string>& environment, int timeoutMs) {
  CommandResult result;
  int out[2];
  int err[2];
  if (pipe2(out, O_CLOEXEC) != 0) return result;
  if (pipe2(err, O_CLOEXEC) != 0) {
    close(out[0]);
    close(out[1]);
    return result;
  }
  const pid_t pid = fork();
  if (pid == 0) {
    PrepareChild(out[1], err[1]);
    // Returns only on failure; the child then leaves through _exit, which skips the test process's
    // exit handlers and unflushed stdio buffers it inherited. The caller sees that as Status 127.
    execvpe(arguments[0].c_str(), CStrings(arguments).data(), CStrings(environment).data());
    _exit(127);
  }
  // The parent's write ends must go, or the pipes would never reach their end and every command
  // would run into its timeout.
  close(out[1]);
  close(err[1]);
  const bool finished = pid > 0 && CollectOutput(out[0], err[0], result, timeoutMs);
  close(out[0]);
  close(err[0]);
  if (pid <= 0) return result;
  // Killed before the wait, which would otherwise last as long as the command does. Output read up
  // to then stays in the result.
  if (!finished) kill(pid, SIGKILL);
  const int status = ExitStatus(pid);
  result.Status = finished ? status : -1;
  return result;
}

// ---- Starting the server -----------------------------------------------------------

[[noreturn]] void ExecXvfb(int reportFd, int width, int height, int depth) {
  PrepareChild(-1, -1);
  const std::string fd = std::to_string(reportFd);
  const std::string screen =
      std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(depth);
  // -noreset matters here: the helpers connect briefly and leave, and without it the server would
  // reset whenever its last client disconnected.
  execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten",
         "tcp", "-noreset", static_cast<char*>(nullptr));
  _exit(127);
}

// The display number that the server writes once it is ready; -1 if it never does.
int ReadDisplayNumber(int fd) {
  // Read up to the newline because the number may arrive in pieces: "9" followed by "9\n" is
  // display 99, not 9.
  std::string text;
  const Clock::time_point start = Clock::now();
  while (text.find('\n') == std::string::npos) {
    const int left = StartTimeoutMs - MsSince(start);
    pollfd watched{fd, POLLIN, 0};
    if (left <= 0 || poll(&watched, 1, left) <= 0) return -1;
    if (!Drain(fd, text)) break;
  }
  // atoi gives 0 for text without a number, and 0 is a valid display, so the first character is
  // checked beforehand.
  if (text.empty() || text[0] < '0' || text[0] > '9') return -1;
  return std::atoi(text.c_str());
}

bool AcceptsClients(const XServer& server) {
  Display* display = Connect(server);
  if (!display) return false;
  XCloseDisplay(display);
  return true;
}

}  // namespace

bool StartXvfb(XServer& server, int width, int height, int depth) {
  int report[2];
  if (pipe(report) != 0) return false;
  // Only the read end closes on exec; Xvfb must inherit the write end to report through it.
  fcntl(report[0], F_SETFD, FD_CLOEXEC);
  const pid_t pid = fork();
  if (pid == 0) ExecXvfb(report[1], width, height, depth);
  // With the parent's copy closed, a server that dies early ends the pipe at once instead of using
  // up the start timeout.
  close(report[1]);
  const int number = pid > 0 ? ReadDisplayNumber(report[0]) : -1;
  close(report[0]);
  // Filled in before the checks so that StopXvfb has the pid if the server started but proved
  // unusable.
  server = XServer{pid, number, ":" + std::to_string(number), width, height};
  if (pid > 0 && number >= 0 && AcceptsClients(server)) return true;
  StopXvfb(server);
  return false;
}

void StopXvfb(XServer& server) {
  // Besides allowing a second call, this keeps 0 and -1 from kill, where they address whole groups
  // of processes.
  if (server.Pid <= 0) return;
  kill(server.Pid, SIGTERM);
  const Clock::time_point start = Clock::now();
  int status = 0;
  // 0 means still running; once the child is reaped, or the wait fails, the loop ends.
  while (waitpid(server.Pid, &status, WNOHANG) == 0) {
    if (MsSince(start) > StopTimeoutMs) {
      kill(server.Pid, SIGKILL);
      waitpid(server.Pid, &status, 0);
      break;
    }
    SleepMs(PollStepMs);
  }
  // A reaped pid can be given to another process, so it must not be signalled again.
  server.Pid = -1;
}

// Changes the environment of the whole test process, and StopXvfb does not restore it;
// EnvironmentFor builds a separate list instead.
void UseDisplay(const XServer& server) {
  setenv("DISPLAY", server.DisplayName.c_str(), 1);
  unsetenv("SDL_VIDEODRIVER");
  unsetenv("WAYLAND_DISPLAY");
}

std::vector<std::string> EnvironmentFor(const XServer& server) {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry; ++entry) {
    const std::string_view text = *entry;
    // The "=" limits the match to exactly these names. The old DISPLAY is dropped so that the
    // entry added below is not a duplicate behind it.
    if (text.starts_with("DISPLAY=") || text.starts_with("SDL_VIDEODRIVER=") ||
        text.starts_with("WAYLAND_DISPLAY="))
      continue;
    environment.emplace_back(text);
  }
  environment.push_back("DISPLAY=" + server.DisplayName);
  return WithPrivateState(std::move(environment));
}

CommandResult RunOnDisplay(const XServer& server, const std::vector<std::string>& arguments,
                           int timeoutMs) {
  // RunCommand takes arguments[0] as the program; an empty list gives the default result with
  // Status -1.
  if (arguments.empty()) return {};
  return RunCommand(arguments, EnvironmentFor(server), timeoutMs);
}

// ---- Windows ----------------------------------------------------------------------------

std::string FindWindow(const XServer& server, const std::string& title) {
  // xdotool takes the name as a regular expression: the anchors make it match the whole title, and
  // special characters in title keep their pattern meaning.
  const CommandResult found =
      RunOnDisplay(server, {"xdotool", "search", "--name", "^" + title + "$"});
  if (found.Status != 0) return {};
  return found.Output.substr(0, found.Output.find('\n'));
}

std::string WaitForWindow(const XServer& server, const std::string& title, bool mapped,
                          int timeoutMs) {
  // Looks at least once, even with a timeout of 0. The limit is checked between looks, so a slow
  // search can overrun it. A missing window does not count as unmapped.
  const Clock::time_point start = Clock::now();
  for (;;) {
    const std::string window = FindWindow(server, title);
    if (!window.empty() && WindowMapped(server, window) == mapped) return window;
    if (MsSince(start) > timeoutMs) return {};
    SleepMs(PollStepMs);
  }
}

bool WindowMapped(const XServer& server, const std::string& window) {
  Display* display = Connect(server);
  if (!display) return false;
  XWindowAttributes attributes{};
  const bool known = XGetWindowAttributes(display, WindowId(window), &attributes) != 0;
  XCloseDisplay(display);
  // IsViewable also requires every ancestor to be mapped. False covers a failed connection or a
  // vanished window too.
  return known && attributes.map_state == IsViewable;
}

bool GetWindowGeometry(const XServer& server, const std::string& window, WindowGeometry& geometry) {
  Display* display = Connect(server);
  if (!display) return false;
  XWindowAttributes attributes{};
  int x = 0;
  int y = 0;
  Window child = 0;
  const Window id = WindowId(window);
  // The attributes give a position relative to the parent, so the window's own origin is
  // translated to root coordinates. On failure geometry is left unchanged.
  const bool known = XGetWindowAttributes(display, id, &attributes) != 0 &&
                     XTranslateCoordinates(display, id, DefaultRootWindow(display), 0, 0, &x, &y,
                                           &child) != 0;
  XCloseDisplay(display);
  if (known) geometry = {x, y, attributes.width, attributes.height};
  return known;
}

// ---- Screenshots ------------------------------------------------------------------------

namespace {

// One colour channel of a pixel value, as 8 bits.
uint8_t Channel(unsigned long pixel, unsigned long mask) {
  // A zero mask has no lowest set bit to count to and would make the divisor below zero.
  if (mask == 0) return 0;
  // Scales the channel's range to 0..255. Mask 0xF800 gives shift 11 and top 31, so a value of 16
  // becomes 16 * 255 / 31 = 131 and 31 becomes 255.
  const int shift = __builtin_ctzl(mask);
  const unsigned long value = (pixel & mask) >> shift;
  const unsigned long top = mask >> shift;
  return static_cast<uint8_t>(value * 255 / top);
}

RgbImage ToRgb(XImage* shot) {
  RgbImage image;
  image.Width = shot->width;
  image.Height = shot->height;
  image.Pixels.resize(static_cast<size_t>(shot->width) * shot->height * 3);
  uint8_t* target = image.Pixels.data();
  for (int y = 0; y < shot->height; ++y) {
    for (int x = 0; x < shot->width; ++x) {
      // XGetPixel deals with the image's byte order, pixel size and row padding, so this loop
      // works at different depths.
      const unsigned long pixel = XGetPixel(shot, x, y);
      *target++ = Channel(pixel, shot->red_mask);
      *target++ = Channel(pixel, shot->green_mask);
      *target++ = Channel(pixel, shot->blue_mask);
    }
  }
  return image;
}

// The contents of a drawable, or of the root window when window is empty.
bool Shoot(const XServer& server, const std::string& window, RgbImage& image) {
  Display* display = Connect(server);
  if (!display) return false;
  const Window id = window.empty() ? DefaultRootWindow(display) : WindowId(window);
  XWindowAttributes attributes{};
  XImage* shot = nullptr;
  // XGetImage fails on a window that is not viewable; shot then stays null and image keeps its old
  // contents.
  if (XGetWindowAttributes(display, id, &attributes))
    shot = XGetImage(display, id, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
  if (shot) {
    image = ToRgb(shot);
    XDestroyImage(shot);
  }
  XCloseDisplay(display);
  return shot != nullptr;
}

}  // namespace

bool TakeScreenshot(const XServer& server, RgbImage& image) { return Shoot(server, {}, image); }

bool TakeWindowShot(const XServer& server, const std::string& window, RgbImage& image) {
  // An empty id, as a failed search returns, would make Shoot capture the whole screen.
  return !window.empty() && Shoot(server, window, image);
}

// ---- Input and window management ------------------------------------------------------

namespace {

// The words of a text, split at blanks.
std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  size_t start = text.find_first_not_of(' ');
  while (start != std::string::npos) {
    const size_t end = text.find(' ', start);
    // For the last word end is npos, and substr cuts the huge length at the end of the text. "
    // ctrl+c  Return" gives "ctrl+c" and "Return", with no empty word between.
    words.push_back(text.substr(start, end - start));
    start = end == std::string::npos ? end : text.find_first_not_of(' ', end);
  }
  return words;
}

bool Xdotool(const XServer& server, std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), "xdotool");
  return RunOnDisplay(server, arguments).Status == 0;
}

}  // namespace

bool SendKeys(const XServer& server, const std::string& window, const std::string& keys) {
  // Focus and keys go in one xdotool call; --sync holds the keys back until the window has the
  // focus.
  std::vector<std::string> arguments = {"windowfocus", "--sync", window, "key"};
  for (std::string& key : Words(keys)) arguments.push_back(std::move(key));
  return Xdotool(server, arguments);
}

bool ResizeWindow(const XServer& server, const std::string& window, int width, int height) {
  return Xdotool(server, {"windowsize", "--sync", window, std::to_string(width),
                          std::to_string(height)});
}

bool MapWindowExternally(const XServer& server, const std::string& window, bool mapped) {
  return Xdotool(server, {mapped ? "windowmap" : "windowunmap", "--sync", window});
}

bool RequestClose(const XServer& server, const std::string& window) {
  Display* display = Connect(server);
  if (!display) return false;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = WindowId(window);
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the server delivers the event to the client that created the window.
  // True means the request was sent, not that the window existed or closed, so callers wait for
  // the effect themselves.
  const bool sent = XSendEvent(display, WindowId(window), False, NoEventMask, &event) != 0;
  XSync(display, False);
  XCloseDisplay(display);
  return sent;
}
