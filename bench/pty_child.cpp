// Programs in a pseudo-terminal: forkpty, then reads and writes on the master side.
#include "bench/pty_child.h"

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace {

std::vector<char*> Pointers(const std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (const std::string& text : texts) pointers.push_back(const_cast<char*>(text.c_str()));
  pointers.push_back(nullptr);
  return pointers;
}

// Reads what is there within timeoutMs; false at the end of the terminal's output.
bool ReadSome(PtyChild& child, int timeoutMs) {
  pollfd watched{child.Master, POLLIN, 0};
  if (poll(&watched, 1, timeoutMs) <= 0) return true;
  char buffer[4096];
  const ssize_t got = read(child.Master, buffer, sizeof buffer);
  if (got <= 0) return got < 0 && errno == EINTR;
  child.Output.append(buffer, static_cast<size_t>(got));
  return true;
}

int Count(const std::string& text, std::string_view what) {
  int count = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
    ++count;
  return count;
}

}  // namespace

bool StartInPty(PtyChild& child, const std::vector<std::string>& arguments,
                const std::vector<std::string>& environment) {
  winsize size{24, 80, 0, 0};
  std::vector<char*> argv = Pointers(arguments);
  std::vector<char*> envp = Pointers(environment);
  const pid_t pid = forkpty(&child.Master, nullptr, nullptr, &size);
  if (pid < 0) return false;
  if (pid == 0) {
    execvpe(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  child.Pid = pid;
  return true;
}

bool Type(PtyChild& child, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t put = write(child.Master, bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(put));
  }
  return true;
}

bool WaitForPtyText(PtyChild& child, std::string_view text, int count, int timeoutMs) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point end = Clock::now() + std::chrono::milliseconds(timeoutMs);
  while (Count(child.Output, text) < count) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
    if (left.count() <= 0) return false;
    if (!ReadSome(child, static_cast<int>(left.count()))) return Count(child.Output, text) >= count;
  }
  return true;
}

void StopPtyChild(PtyChild& child) {
  if (child.Pid > 0) {
    kill(-child.Pid, SIGKILL);
    kill(child.Pid, SIGKILL);
    waitpid(child.Pid, nullptr, 0);
    child.Pid = -1;
  }
  if (child.Master >= 0) close(child.Master);
  child.Master = -1;
}
