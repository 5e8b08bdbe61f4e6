// SPDX-License-Identifier: MIT
// The X server's answer, looked at before SDL's X11 driver connects. Xlib (through xcb)
// blocks without a limit until the server answers the connection set-up, and goes on
// blocking through every signal, so the set-up is made by a child process: Xlib itself
// finds the server as SDL's connection will (DISPLAY's every form, authorisation), and
// the child is simply killed when the server says nothing within the answer time or a
// signal is to be acted on. The child only opens the display and reports; it costs one
// extra connection set-up on a working server, a millisecond or two.
#include "platform/display/x11_probe.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xlib.h>

#include <cerrno>
#include <cstdlib>

#include "platform/display/answer_wait.h"
#include "platform/runtime.h"

namespace {

constexpr char Reachable = 'y';

// In the child: the terminal's signals and a parent that goes away end it at once; it
// says whether Xlib could open the display, and ends without running anything of the
// program's.
[[noreturn]] void OpenInChild(int report) {
  for (int handled : {SIGINT, SIGTERM, SIGHUP, SIGTSTP, SIGCONT}) signal(handled, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() == 1) _exit(1);
  if (Display* display = XOpenDisplay(nullptr)) {
    [[maybe_unused]] ssize_t written = write(report, &Reachable, 1);
    XCloseDisplay(display);
  }
  _exit(0);
}

void EndChild(pid_t child) {
  kill(child, SIGKILL);
  while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
  }
}

// What the child reported: its byte, or nothing once it ended, or nothing in time.
bool ChildReports(int report, AnswerClock::time_point end, bool& interrupted) {
  interrupted = false;
  const AnswerWait wait = AwaitAnswer(report, POLLIN, end);
  if (wait == awSignal) interrupted = true;
  if (wait != awReady) return false;
  char byte = 0;
  ssize_t got = -1;
  while ((got = read(report, &byte, 1)) < 0 && errno == EINTR) {
  }
  return got == 1 && byte == Reachable;
}

// One look, from the child's start; interrupted when a signal cut it short.
bool LookOnce(bool& interrupted) {
  interrupted = false;
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return false;
  const pid_t child = fork();
  if (child == 0) {
    close(ends[0]);
    OpenInChild(ends[1]);
  }
  close(ends[1]);
  const bool answered =
      child > 0 && ChildReports(ends[0], AnswerClock::now() + AnswerTime, interrupted);
  close(ends[0]);
  if (child > 0) EndChild(child);
  return answered;
}

}  // namespace

bool X11ServerAnswers() {
  const char* name = std::getenv("DISPLAY");
  if (!name || !*name) return false;
  for (;;) {
    bool interrupted = false;
    const bool answered = LookOnce(interrupted);
    if (!interrupted) return answered;
    CheckSignals();   // ends the program, or it went on after a stop: the look again
  }
}
