// The real program as a child process: fork and exec with three pipes, and a poll loop
// that collects both outputs while the test waits for a text or for the end.
#include "tests/window/session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

std::vector<char*> CStrings(const std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (const std::string& text : texts) pointers.push_back(const_cast<char*>(text.c_str()));
  pointers.push_back(nullptr);
  return pointers;
}

int MsLeft(Clock::time_point end) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
  return static_cast<int>(std::max<long long>(0, left.count()));
}

// Reads what one output has; false (and the descriptor closed) at its end.
bool ReadSome(int& fd, std::string& text) {
  char buffer[4096];
  const ssize_t got = read(fd, buffer, sizeof buffer);
  if (got > 0) text.append(buffer, static_cast<size_t>(got));
  if (got > 0 || (got < 0 && errno == EINTR)) return true;
  close(fd);
  fd = -1;
  return false;
}

// Waits until either output has something (or ends), at most ms; false when both have
// ended or the time ran out.
bool ReadOutputs(Session& session, int ms) {
  if (session.Output < 0 && session.Errors < 0) return false;
  pollfd watched[2] = {{session.Output, POLLIN, 0}, {session.Errors, POLLIN, 0}};
  const int ready = poll(watched, 2, ms);
  if (ready < 0) return errno == EINTR;
  if (ready == 0) return false;
  if (watched[0].revents) ReadSome(session.Output, session.Written);
  if (watched[1].revents) ReadSome(session.Errors, session.Errored);
  return true;
}

void ExecProgram(const std::string& program, const std::vector<std::string>& environment,
                 const int (&input)[2], const int (&output)[2], const int (&errors)[2]) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  signal(SIGPIPE, SIG_DFL);
  dup2(input[0], STDIN_FILENO);
  dup2(output[1], STDOUT_FILENO);
  dup2(errors[1], STDERR_FILENO);
  const std::vector<std::string> arguments = {program};
  execve(program.c_str(), CStrings(arguments).data(), CStrings(environment).data());
  _exit(127);
}

// The process's exit status once it has ended, waiting until end at most; false if it
// is still running then.
bool Reap(pid_t pid, Clock::time_point end, int& status) {
  for (;;) {
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) return true;
    if (done < 0 && errno != EINTR) return false;
    if (MsLeft(end) == 0) return false;
    poll(nullptr, 0, 10);
  }
}

}  // namespace

bool StartSession(Session& session, const std::string& program,
                  const std::vector<std::string>& environment) {
  int input[2];
  int output[2];
  int errors[2];
  signal(SIGPIPE, SIG_IGN);   // a program that ended early shows as a failed write
  if (pipe2(input, O_CLOEXEC) != 0) return false;
  if (pipe2(output, O_CLOEXEC) != 0 || pipe2(errors, O_CLOEXEC) != 0) return false;
  const pid_t pid = fork();
  if (pid == 0) ExecProgram(program, environment, input, output, errors);
  close(input[0]);
  close(output[1]);
  close(errors[1]);
  session = Session{pid, input[1], output[0], errors[0], {}, {}};
  return pid > 0;
}

bool SendInput(Session& session, std::string_view text) {
  while (!text.empty()) {
    const ssize_t done = write(session.Input, text.data(), text.size());
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return false;
    text.remove_prefix(static_cast<size_t>(done));
  }
  return true;
}

void CloseInput(Session& session) {
  if (session.Input >= 0) close(session.Input);
  session.Input = -1;
}

bool WaitForOutput(Session& session, std::string_view text, size_t from, int timeoutMs) {
  const Clock::time_point end = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    if (session.Written.size() >= from && session.Written.find(text, from) != std::string::npos)
      return true;
    const int left = MsLeft(end);
    if (left == 0 || !ReadOutputs(session, left)) return false;
  }
}

int FinishSession(Session& session, int timeoutMs) {
  if (session.Pid <= 0) return -1;
  CloseInput(session);
  const Clock::time_point end = Clock::now() + std::chrono::milliseconds(timeoutMs);
  while (MsLeft(end) > 0 && ReadOutputs(session, MsLeft(end))) {
  }
  int status = 0;
  const bool ended = Reap(session.Pid, end, status);
  if (!ended) {
    kill(session.Pid, SIGKILL);
    waitpid(session.Pid, &status, 0);
  }
  session.Pid = -1;
  for (int* fd : {&session.Output, &session.Errors}) {
    if (*fd >= 0) close(*fd);
    *fd = -1;
  }
  return ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
