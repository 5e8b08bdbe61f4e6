// SPDX-License-Identifier: MIT
// Children on pseudo-terminals for end-to-end tests, pumped together with poll.
#include "support/pty.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// Whole milliseconds, rounded down and never negative: with 0.6 ms to go this gives 0, which
// PumpPtys takes as the deadline having passed.
int MillisecondsLeft(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Runs in the forked child. Ignored signals and the signal mask survive an exec, so both are reset
// first; otherwise the program would inherit the test runner's.
[[noreturn]] void ExecInPty(const ChildOptions& options) {
  for (int signal = 1; signal < NSIG; ++signal) std::signal(signal, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  ExecProgram(options);
}

// Reads what the terminal has; closes it at its end (EIO once the child's side is gone).
void ReadOutput(PtyChild& child) {
  char buffer[4096];
  for (;;) {
    // Needs the O_NONBLOCK set in StartInPty: the loop reads until EAGAIN, and a blocking read
    // would stall the other children.
    const ssize_t got = read(child.Master, buffer, sizeof buffer);
    if (got > 0) {
      child.Output.append(buffer, static_cast<size_t>(got));
      continue;
    }
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    close(child.Master);
    child.Master = -1;
    return;
  }
}

// Sends as much as the terminal takes and keeps the rest for a later round: if 3 of 5 bytes are
// written, the last 2 stay in Pending.
void WritePending(PtyChild& child) {
  while (!child.Pending.empty() && child.Master >= 0) {
    const ssize_t wrote = write(child.Master, child.Pending.data(), child.Pending.size());
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return;
    child.Pending.erase(0, static_cast<size_t>(wrote));
  }
}

// One round: waits up to timeoutMs for any terminal, then reads and writes what it can.
void PumpOnce(const std::vector<PtyChild*>& children, int timeoutMs) {
  std::vector<pollfd> watched;
  for (PtyChild* child : children) {
    if (child->Master < 0) continue;
    // POLLOUT is asked for only while bytes are pending; a terminal with room is writable at once,
    // so poll would return immediately and the loop would spin.
    const short events = static_cast<short>(POLLIN | (child->Pending.empty() ? 0 : POLLOUT));
    watched.push_back({child->Master, events, 0});
  }
  if (watched.empty()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(std::min(timeoutMs, 20)));
    return;
  }
  if (poll(watched.data(), watched.size(), timeoutMs) <= 0) return;
  for (PtyChild* child : children) {
    if (child->Master < 0) continue;
    WritePending(*child);
    ReadOutput(*child);
  }
}

// With WNOHANG a child still running gives 0 from waitpid, hence false; with flags 0 the call
// blocks until the child ends. A reaped child is not waited for again.
bool TryReap(PtyChild& child, int flags) {
  if (child.Reaped || child.Pid < 0) return child.Reaped;
  for (;;) {
    const pid_t done = waitpid(child.Pid, &child.WaitStatus, flags);
    if (done < 0 && errno == EINTR) continue;
    child.Reaped = done == child.Pid;
    return child.Reaped;
  }
}

}  // namespace

bool StartInPty(PtyChild& child, const ChildOptions& options) {
  child = PtyChild{};
  winsize size{30, 100, 0, 0};
  const pid_t pid = forkpty(&child.Master, nullptr, nullptr, &size);
  if (pid < 0) return false;
  if (pid == 0) ExecInPty(options);
  child.Pid = pid;
  fcntl(child.Master, F_SETFL, fcntl(child.Master, F_GETFL) | O_NONBLOCK);
  return true;
}

bool PumpPtys(const std::vector<PtyChild*>& children, const std::function<bool()>& done, int timeoutMs) {
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    // Tested before the deadline, so output read in the last round still counts.
    if (done()) return true;
    const int left = MillisecondsLeft(deadline);
    if (left == 0) return false;
    // Rounds are capped at 50 ms because done may depend on something that does not wake poll,
    // such as the settings WaitForRawMode looks at.
    PumpOnce(children, std::min(left, 50));
  }
}

// The count covers all output since the start: if text was already shown once, waiting for a new
// one takes count 2. If it already holds, the keys stay queued until the next pump.
bool SendAndWait(PtyChild& child, std::string_view keys, std::string_view text, int count, int timeoutMs) {
  child.Pending += keys;
  return PumpPtys({&child}, [&] { return CountOf(child.Output, text) >= count; }, timeoutMs);
}

bool WaitForRawMode(PtyChild& child, int timeoutMs) {
  // The master side reports the settings of the terminal the child has.
  return PumpPtys(
      {&child},
      [&] {
        termios settings{};
        return child.Master >= 0 && tcgetattr(child.Master, &settings) == 0 &&
               (settings.c_lflag & ICANON) == 0;
      },
      timeoutMs);
}

std::vector<int> FinishPtys(const std::vector<PtyChild*>& children, int timeoutMs) {
  const auto allClosed = [&] {
    for (PtyChild* child : children) {
      if (child->Master >= 0) return false;
    }
    return true;
  };
  PumpPtys(children, allClosed, timeoutMs);
  std::vector<int> codes;
  for (PtyChild* child : children) {
    // A closed terminal means the child is ending: a short wait for it, then the kill.
    bool exited = TryReap(*child, WNOHANG);
    // Up to 100 waits of 20 ms, about 2 s per child. A child whose terminal is still open skips
    // them and is killed below.
    for (int tries = 0; tries < 100 && !exited && child->Master < 0; ++tries) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      exited = TryReap(*child, WNOHANG);
    }
    // Exit status 3 gives 3; a child ended by a signal or still running gives -1.
    codes.push_back(exited && WIFEXITED(child->WaitStatus) ? WEXITSTATUS(child->WaitStatus) : -1);
    KillPty(*child);
  }
  return codes;
}

void KillPty(PtyChild& child) {
  if (child.Pid > 0 && !child.Reaped) {
    // The tree goes first: once the child is dead, its orphans get another parent and are no
    // longer found below it.
    KillProcessTree(child.Pid);   // whatever the program started, in any group
    kill(-child.Pid, SIGKILL);    // and the rest of the terminal's own group
    kill(child.Pid, SIGKILL);
    TryReap(child, 0);
  }
  if (child.Master >= 0) close(child.Master);
  child.Master = -1;
}
