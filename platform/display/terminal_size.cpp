// The terminal's size in pixels and its changes.
#include "platform/display/terminal_size.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace {

int WakeEnds[2] = {-1, -1};
struct sigaction Before {};

// Wakes the presenter's wait, and passes the signal on to the handler it replaced (the
// console counts resizes for the line being edited).
void OnResize(int signal) {
  const int savedErrno = errno;
  const char byte = 'w';
  [[maybe_unused]] const ssize_t written = write(WakeEnds[1], &byte, 1);
  errno = savedErrno;
  const bool chained = !(Before.sa_flags & SA_SIGINFO) && Before.sa_handler != SIG_DFL &&
                       Before.sa_handler != SIG_IGN;
  if (chained) Before.sa_handler(signal);
}

}  // namespace

int TerminalScale(int frameWidth, int frameHeight, int areaWidth, int areaHeight) {
  if (frameWidth <= 0 || frameHeight <= 0) return 1;
  const int across = areaWidth / frameWidth;
  const int down = areaHeight / frameHeight;
  return std::max(1, std::min(across, down));
}

TerminalGeometry CurrentGeometry(const TerminalAbilities& said) {
  TerminalGeometry geometry;
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0) {
    geometry.Columns = size.ws_col;
    geometry.Rows = size.ws_row;
    geometry.AreaWidth = size.ws_xpixel;
    geometry.AreaHeight = size.ws_ypixel;
  }
  if (geometry.AreaWidth <= 0 || geometry.AreaHeight <= 0) {
    const bool cells = said.CellWidth > 0 && said.CellHeight > 0 && geometry.Columns > 0;
    geometry.AreaWidth = cells ? said.CellWidth * geometry.Columns : said.AreaWidth;
    geometry.AreaHeight = cells ? said.CellHeight * geometry.Rows : said.AreaHeight;
  }
  if (geometry.Columns > 0 && geometry.AreaWidth > 0)
    geometry.CellWidth = geometry.AreaWidth / geometry.Columns;
  if (geometry.Rows > 0 && geometry.AreaHeight > 0)
    geometry.CellHeight = geometry.AreaHeight / geometry.Rows;
  return geometry;
}

bool WatchResizes() {
  if (WakeEnds[0] >= 0) return true;
  if (pipe2(WakeEnds, O_CLOEXEC | O_NONBLOCK) != 0) {
    WakeEnds[0] = WakeEnds[1] = -1;
    return false;
  }
  struct sigaction action {};
  action.sa_handler = OnResize;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGWINCH, &action, &Before);
  return true;
}

void StopWatchingResizes() {
  if (WakeEnds[0] < 0) return;
  sigaction(SIGWINCH, &Before, nullptr);
  close(WakeEnds[0]);
  close(WakeEnds[1]);
  WakeEnds[0] = WakeEnds[1] = -1;
}

int ResizeFd() { return WakeEnds[0]; }

bool TakeResize() {
  if (WakeEnds[0] < 0) return false;
  char bytes[64];
  bool any = false;
  while (read(WakeEnds[0], bytes, sizeof bytes) > 0) any = true;
  return any;
}
