// SPDX-License-Identifier: MIT
// Child processes and tmux sessions for end-to-end tests. Every wait has a deadline and
// every child is killed and reaped when a test is done with it, also after a failure.
#include "support/process.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

// Runs child processes with piped standard streams and drives programs inside tmux on top of them.
// StartChild fills a Child, SendInput and the WaitFor functions exchange data with it while
// collecting its output, and FinishChild or KillChild must end it; RunChild does the whole
// sequence. Each tmux command is itself a short-lived child, tied to its session only by the
// socket name. Terminal tests therefore work by polling: send keys, capture the pane, and look
// again until a condition holds or the deadline passes.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Never negative, since poll would take a negative timeout as no limit. Less than one millisecond
// left counts as expired.
int MillisecondsLeft(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// The -1 makes a second close harmless and marks the stream as ended for the code that polls it.
void CloseDescriptor(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

// A write to a child that has gone must fail with EPIPE, not kill the test.
void IgnoreBrokenPipes() {
  static std::atomic<bool> done{false};
  if (!done.exchange(true)) std::signal(SIGPIPE, SIG_IGN);
}

// In the forked child: every signal at its default action, none blocked.
void ResetSignals() {
  // Ignored signals and the signal mask survive an exec, so without this the child would inherit
  // the ignored SIGPIPE. The calls for SIGKILL and SIGSTOP fail, which does no harm.
  for (int signal = 1; signal < NSIG; ++signal) std::signal(signal, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
}

void ConnectOutput(ChildOutputKind kind, int pipeEnd) {
  if (kind == coPipe) {
    dup2(pipeEnd, STDOUT_FILENO);
  } else if (kind == coClosed) {
    close(STDOUT_FILENO);
  } else {
    // Every write to /dev/full fails with ENOSPC, as on a full disk.
    int full = open("/dev/full", O_WRONLY);
    dup2(full, STDOUT_FILENO);
  }
}

[[noreturn]] void ExecChild(const ChildOptions& options, int input, int output, int errors) {
  // A process group of its own lets KillChild signal the child and its group without touching the
  // test.
  setpgid(0, 0);
  ResetSignals();
  // The copies made by dup2 lose the close-on-exec flag, so streams 0 to 2 stay open in the
  // program while the original pipe ends close.
  dup2(input, STDIN_FILENO);
  dup2(errors, STDERR_FILENO);
  ConnectOutput(options.OutputKind, output);
  ExecProgram(options);
}

// Reads what is there without blocking; false at the end of that stream.
bool DrainInto(int& fd, std::string& text) {
  char buffer[4096];
  for (;;) {
    ssize_t got = read(fd, buffer, sizeof buffer);
    if (got > 0) {
      text.append(buffer, static_cast<size_t>(got));
      continue;
    }
    if (got < 0 && (errno == EINTR)) continue;
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
    // End of file and any other read error both end the stream here.
    CloseDescriptor(fd);
    return false;
  }
}

// Waits up to timeoutMs for output and reads it. Returns at once when both pipes ended.
void PumpOutput(Child& child, int timeoutMs) {
  // A stream that has ended is -1, which poll skips.
  pollfd fds[2] = {{child.Output, POLLIN, 0}, {child.Errors, POLLIN, 0}};
  // With nothing left to poll, a sleep of at most 20 ms keeps callers that loop until the child
  // exits from spinning.
  if (child.Output < 0 && child.Errors < 0) {
    if (timeoutMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(std::min(timeoutMs, 20)));
    return;
  }
  if (poll(fds, 2, timeoutMs) <= 0) return;
  // Any event counts, not just POLLIN: a hang-up must also reach DrainInto, which then sees the
  // end and closes the descriptor.
  if (fds[0].revents != 0) DrainInto(child.Output, child.OutputText);
  if (fds[1].revents != 0) DrainInto(child.Errors, child.ErrorText);
}

// Reaps at most once, because a reaped pid may be given to another process. With WNOHANG it only
// looks; with flags 0 it blocks until the child ends.
bool TryReap(Child& child, int flags) {
  if (child.Reaped || child.Pid < 0) return child.Reaped;
  for (;;) {
    pid_t done = wait4(child.Pid, &child.WaitStatus, flags, &child.Usage);
    if (done == child.Pid) {
      child.Reaped = true;
      return true;
    }
    if (done < 0 && errno == EINTR) continue;
    return false;
  }
}

double Seconds(const timeval& time) { return static_cast<double>(time.tv_sec) + time.tv_usec / 1e6; }

// ExitCode and Signal keep their defaults unless the child was reaped. The CPU time includes
// descendants that the child itself waited for.
ChildResult ResultOf(const Child& child, bool finished) {
  ChildResult result;
  result.Finished = finished;
  result.Output = child.OutputText;
  result.Errors = child.ErrorText;
  if (child.Reaped && WIFEXITED(child.WaitStatus)) result.ExitCode = WEXITSTATUS(child.WaitStatus);
  if (child.Reaped && WIFSIGNALED(child.WaitStatus)) result.Signal = WTERMSIG(child.WaitStatus);
  result.CpuSeconds = Seconds(child.Usage.ru_utime) + Seconds(child.Usage.ru_stime);
  return result;
}

bool ReadProcStat(pid_t pid, std::string& stat) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
  return static_cast<bool>(std::getline(file, stat));
}

// The fields of /proc/PID/stat after the command name, which may hold blanks and
// parentheses: index 0 is the state (field 3).
std::vector<std::string> FieldsAfterName(const std::string& stat) {
  std::vector<std::string> fields;
  // Searching from the end copes with a name that holds a parenthesis: "42 (a) b) S 7" yields the
  // fields S and 7, the state and the parent.
  size_t close = stat.rfind(')');
  if (close == std::string::npos) return fields;
  std::istringstream rest(stat.substr(close + 1));
  for (std::string field; rest >> field;) fields.push_back(field);
  return fields;
}

std::string CommandName(const std::string& stat) {
  size_t open = stat.find('(');
  size_t close = stat.rfind(')');
  if (open == std::string::npos || close == std::string::npos || close < open) return {};
  return stat.substr(open + 1, close - open - 1);
}

std::string NameOf(pid_t pid) {
  std::string stat;
  return ReadProcStat(pid, stat) ? CommandName(stat) : std::string();
}

pid_t ParentOf(pid_t pid) {
  std::string stat;
  if (!ReadProcStat(pid, stat)) return -1;
  std::vector<std::string> fields = FieldsAfterName(stat);
  return fields.size() > 1 ? static_cast<pid_t>(std::stol(fields[1])) : -1;
}

// Climbs from parent to parent. A process that vanishes on the way gives -1 and ends the climb,
// and the depth limit bounds it even if the tree changes meanwhile. A process is not below itself.
bool IsBelow(pid_t pid, pid_t ancestor) {
  for (int depth = 0; depth < 64 && pid > 1; ++depth) {
    pid = ParentOf(pid);
    if (pid == ancestor) return true;
  }
  return false;
}

// Every live process below ancestor.
std::vector<pid_t> Descendants(pid_t ancestor) {
  std::vector<pid_t> found;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    std::string name = entry.path().filename().string();
    // Only the all-digit entries of /proc are processes.
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    pid_t pid = static_cast<pid_t>(std::stol(name));
    if (IsBelow(pid, ancestor)) found.push_back(pid);
  }
  return found;
}

std::vector<std::string> EnvironmentWithout(const std::vector<std::string_view>& names) {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    std::string_view text(*entry);
    std::string_view name = text.substr(0, text.find('='));
    bool dropped = false;
    for (std::string_view unwanted : names) dropped = dropped || name == unwanted;
    if (!dropped) environment.emplace_back(text);
  }
  // Every environment built here thus points at the private state folder and has TALVIR_HISTORY
  // set to 0, unless a caller changes it afterwards.
  return WithPrivateState(std::move(environment));
}

// An empty folder of this process's own under /tmp, removed when the process ends. Never
// destroyed itself, so the removal at exit still has its name.
const std::string& PrivateStateFolder() {
  static const std::string* const folder = [] {
    std::string pattern = "/tmp/talvir-test-state-XXXXXX";
    // The fallback path is not created, and no removal is registered for it.
    if (mkdtemp(pattern.data()) == nullptr) return new std::string("/nonexistent/talvir-test-state");
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(PrivateStateFolder(), ignored);
    });
    return new std::string(pattern);
  }();
  return *folder;
}

int NextSessionNumber() {
  static std::atomic<int> number{0};
  return ++number;
}

std::string Trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

}  // namespace

// ---- Child processes -------------------------------------------------------------

bool StartChild(Child& child, const ChildOptions& options) {
  IgnoreBrokenPipes();
  int input[2], output[2], errors[2];
  // Close-on-exec keeps these ends out of children started later. One that inherited the write end
  // of input would keep this child from ever seeing the end of its input.
  if (pipe2(input, O_CLOEXEC) != 0) return false;
  if (pipe2(output, O_CLOEXEC) != 0 || pipe2(errors, O_CLOEXEC) != 0) return false;
  pid_t pid = fork();
  if (pid < 0) return false;
  // ExecChild does not return, so everything below runs in the parent alone.
  if (pid == 0) ExecChild(options, input[0], output[1], errors[1]);
  setpgid(pid, pid);   // also here, so that the group exists before anyone signals it
  // The parent gives up the child's ends; holding the write ends itself, it would never read an
  // end of file.
  close(input[0]);
  close(output[1]);
  close(errors[1]);
  // Overwrites whatever the Child held, so an earlier process in it must have been finished or
  // killed first.
  child = Child{};
  child.Pid = pid;
  child.Input = input[1];
  child.Output = output[0];
  child.Errors = errors[0];
  // DrainInto reads until EAGAIN and would block on a descriptor in blocking mode.
  fcntl(child.Output, F_SETFL, O_NONBLOCK);
  fcntl(child.Errors, F_SETFL, O_NONBLOCK);
  if (options.OutputKind != coPipe) CloseDescriptor(child.Output);
  return true;
}

// True only once all bytes are written; after a false, some may already have been sent. It fails
// on a closed input, an expired deadline or a write error such as EPIPE.
bool SendInput(Child& child, std::string_view bytes, int timeoutMs) {
  Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  fcntl(child.Input, F_SETFL, O_NONBLOCK);
  while (!bytes.empty()) {
    if (child.Input < 0 || MillisecondsLeft(deadline) == 0) return false;
    ssize_t done = write(child.Input, bytes.data(), bytes.size());
    if (done > 0) {
      bytes.remove_prefix(static_cast<size_t>(done));
      continue;
    }
    if (done < 0 && errno != EAGAIN && errno != EINTR) return false;
    pollfd fd = {child.Input, POLLOUT, 0};
    poll(&fd, 1, 20);
    PumpOutput(child, 0);   // a child blocked on a full output pipe must not stall us
  }
  return true;
}

void CloseInput(Child& child) { CloseDescriptor(child.Input); }

// The child's next write to its output then raises SIGPIPE, which ResetSignals left at its default
// action.
void CloseOutputReader(Child& child) { CloseDescriptor(child.Output); }

bool WaitForOutput(Child& child, const std::function<bool(const std::string&)>& done, int timeoutMs) {
  Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    // Tested before the deadline, so text already collected satisfies even a timeout of 0. The end
    // of the child does not cut the wait short.
    if (done(child.OutputText)) return true;
    int left = MillisecondsLeft(deadline);
    if (left == 0) return false;
    PumpOutput(child, std::min(left, 50));
  }
}

// Counts over all output since the start, not just what is new: to wait for a second prompt, pass
// 2.
bool WaitForText(Child& child, std::string_view text, int count, int timeoutMs) {
  return WaitForOutput(
      child, [&](const std::string& output) { return CountOf(output, text) >= count; }, timeoutMs);
}

ChildResult FinishChild(Child& child, int timeoutMs) {
  Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  // Output is read while waiting, because a child blocked on a full pipe would never exit.
  while (!TryReap(child, WNOHANG) && MillisecondsLeft(deadline) > 0) {
    PumpOutput(child, std::min(MillisecondsLeft(deadline), 20));
  }
  // Taken before KillChild, which reaps as well: a child that ran out of time reports Finished as
  // false even though it carries a signal.
  bool finished = child.Reaped;
  // Whatever is still in the pipes was written before the end.
  while (finished && (child.Output >= 0 || child.Errors >= 0) && MillisecondsLeft(deadline) > 0) {
    PumpOutput(child, std::min(MillisecondsLeft(deadline), 20));
  }
  KillChild(child);
  return ResultOf(child, finished);
}

// Example: the first round stops A and B, but B had just started C; the second finds C, the third
// finds nothing new and ends the search. SIGKILL works on stopped processes, so none has to be
// resumed first.
void KillProcessTree(pid_t root) {
  // Stopped first, round after round until no new one turns up: a stopped process starts
  // nothing more, and none of them is reparented away before the kill.
  std::vector<pid_t> stopped{root};
  kill(root, SIGSTOP);
  for (int round = 0; round < 20; ++round) {
    bool grown = false;
    for (pid_t pid : Descendants(root)) {
      if (std::find(stopped.begin(), stopped.end(), pid) != stopped.end()) continue;
      kill(pid, SIGSTOP);
      stopped.push_back(pid);
      grown = true;
    }
    if (!grown) break;
  }
  for (pid_t pid : stopped) kill(pid, SIGKILL);
}

void KillChild(Child& child) {
  // Signals go out only before the reaping: until then the pid cannot be reused and still names
  // this child.
  if (child.Pid > 0 && !child.Reaped) {
    KillProcessTree(child.Pid);
    // Also reaches members of the group that were reparented and no longer count as descendants.
    kill(-child.Pid, SIGKILL);
    kill(child.Pid, SIGCONT);
    TryReap(child, 0);
  }
  CloseDescriptor(child.Input);
  CloseDescriptor(child.Output);
  CloseDescriptor(child.Errors);
}

ChildResult RunChild(const ChildOptions& options, std::string_view input, int timeoutMs) {
  Child child;
  if (!StartChild(child, options)) return ChildResult{};
  // The result is ignored, since a program may rightly exit before reading all its input. Sending
  // and finishing each get the full timeoutMs.
  SendInput(child, input, timeoutMs);
  CloseInput(child);
  return FinishChild(child, timeoutMs);
}

double ProcessCpuSeconds(pid_t pid) {
  std::string stat;
  if (!ReadProcStat(pid, stat)) return -1;
  std::vector<std::string> fields = FieldsAfterName(stat);
  // Index 0 is field 3, so fields 14 and 15 are at 11 and 12. With 100 ticks a second, 250 ticks
  // give 2.5 seconds.
  if (fields.size() < 13) return -1;
  // Fields 14 and 15, utime and stime, in clock ticks.
  double ticks = std::stod(fields[11]) + std::stod(fields[12]);
  return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Linux cuts this name to 15 characters, so a longer one is never found.
pid_t FindDescendant(pid_t ancestor, std::string_view name) {
  for (pid_t pid : Descendants(ancestor)) {
    std::string stat;
    if (ReadProcStat(pid, stat) && CommandName(stat) == name) return pid;
  }
  return -1;
}

// ---- The program under test ------------------------------------------------------

std::vector<std::string> EnvironmentWithoutDisplay() {
  // The TMUX variables go too, so that a test run from inside tmux is not tied to that outer
  // session.
  return EnvironmentWithout({"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "TMUX", "TMUX_PANE",
                             "XAUTHORITY"});
}

std::vector<std::string> EnvironmentWithDummyDisplay() {
  return WithVariable(EnvironmentWithoutDisplay(), "SDL_VIDEODRIVER", "dummy");
}

std::vector<std::string> WithVariable(std::vector<std::string> environment, const std::string& name,
                                      const std::string& value) {
  std::string prefix = name + "=";
  // Old entries are removed first, so the name occurs once. The "=" is part of the prefix: setting
  // PS1 leaves PS10 alone.
  std::erase_if(environment, [&](const std::string& entry) { return entry.starts_with(prefix); });
  environment.push_back(prefix + value);
  return environment;
}

std::vector<std::string> WithoutVariable(std::vector<std::string> environment, const std::string& name) {
  std::erase_if(environment, [&](const std::string& entry) {
    return entry.size() > name.size() && entry.starts_with(name) && entry[name.size()] == '=';
  });
  return environment;
}

std::vector<std::string> WithPrivateState(std::vector<std::string> environment) {
  environment = WithVariable(std::move(environment), "XDG_STATE_HOME", PrivateStateFolder());
  return WithVariable(std::move(environment), "TALVIR_HISTORY", "0");
}

// Undoes both settings of WithPrivateState, for tests that need a history on disk.
std::vector<std::string> WithHistoryIn(std::vector<std::string> environment, const std::string& stateHome) {
  environment = WithVariable(std::move(environment), "XDG_STATE_HOME", stateHome);
  return WithoutVariable(std::move(environment), "TALVIR_HISTORY");
}

// ---- tmux sessions ---------------------------------------------------------------

bool StartTmux(TmuxSession& session, const std::string& command,
               const std::vector<std::string>& environment) {
  session = TmuxSession{};
  // The pid separates test processes running side by side, the number the sessions within one of
  // them.
  session.Socket = "talvir-e2e-" + std::to_string(getpid()) + "-" + std::to_string(NextSessionNumber());
  ChildOptions options;
  // A socket of its own means a server of its own, and /dev/null as configuration keeps the user's
  // tmux settings out. The fixed size matters to AnswerAfter, which recognises full rows by
  // PaneColumns.
  options.Arguments = {"tmux", "-L", session.Socket, "-f", "/dev/null", "new-session", "-d",
                       "-x", std::to_string(PaneColumns), "-y", std::to_string(PaneRows), command};
  options.Environment = environment;
  ChildResult started = RunChild(options, "", 10000);
  session.Running = true;   // even a half-started server must be stopped
  if (started.ExitCode != 0) return false;
  ChildResult shown = RunTmux(session, {"display-message", "-p", "#{pane_tty} #{pane_pid} #{socket_path}"});
  std::istringstream fields(shown.Output);
  fields >> session.PaneTty >> session.PanePid >> session.SocketPath;
  return shown.ExitCode == 0 && !session.PaneTty.empty() && session.PanePid > 0;
}

ChildResult RunTmux(const TmuxSession& session, const std::vector<std::string>& arguments) {
  ChildOptions options;
  options.Arguments = {"tmux", "-L", session.Socket};
  options.Arguments.insert(options.Arguments.end(), arguments.begin(), arguments.end());
  options.Environment = EnvironmentWithoutDisplay();
  return RunChild(options, "", 10000);
}

bool SendKeys(const TmuxSession& session, const std::vector<std::string>& keys) {
  // The "--" keeps a key that begins with a dash from being read as an option. Names such as Enter
  // are pressed as keys here, while TypeText, with -l, would type the five letters.
  std::vector<std::string> arguments = {"send-keys", "--"};
  arguments.insert(arguments.end(), keys.begin(), keys.end());
  return RunTmux(session, arguments).ExitCode == 0;
}

bool TypeText(const TmuxSession& session, std::string_view text) {
  return RunTmux(session, {"send-keys", "-l", "--", std::string(text)}).ExitCode == 0;
}

std::string CapturePane(const TmuxSession& session) {
  // Starts at the beginning of the scrollback and joins rows that tmux wrapped, so text that has
  // scrolled away is still found and counted.
  ChildResult captured = RunTmux(session, {"capture-pane", "-p", "-J", "-S", "-"});
  return Trimmed(captured.Output);
}

bool WaitForPane(const TmuxSession& session, const std::function<bool(const std::string&)>& done,
                 std::string& screen, int timeoutMs) {
  Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    // The pane is captured at least once, and screen keeps the last capture on failure too, for
    // use in a message. A capture has its own limit in RunTmux, so the total can exceed timeoutMs.
    screen = CapturePane(session);
    if (done(screen)) return true;
    if (MillisecondsLeft(deadline) == 0) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

bool WaitForPaneText(const TmuxSession& session, std::string_view text, int count,
                     std::string& screen, int timeoutMs) {
  return WaitForPane(
      session, [&](const std::string& shown) { return CountOf(shown, text) >= count; }, screen,
      timeoutMs);
}

std::string PaneTerminalSettings(const TmuxSession& session) {
  ChildOptions options;
  options.Arguments = {"stty", "-g", "-F", session.PaneTty};
  options.Environment = EnvironmentWithoutDisplay();
  ChildResult settings = RunChild(options, "", 5000);
  if (settings.ExitCode != 0) return "stty failed: " + settings.Errors;
  return Trimmed(settings.Output);
}

std::string PaneModes(const TmuxSession& session) {
  ChildResult shown = RunTmux(session, {"display-message", "-p",
                                        "alternate=#{alternate_on} cursor=#{cursor_flag} "
                                        "cursor-keys=#{keypad_cursor_flag} keypad=#{keypad_flag} "
                                        "insert=#{insert_flag} wrap=#{wrap_flag} origin=#{origin_flag} "
                                        "mouse=#{mouse_any_flag}"});
  return Trimmed(shown.Output);
}

void StopTmux(TmuxSession& session) {
  if (!session.Running) return;
  session.Running = false;
  // Collected before the server is killed: once the pane's program is gone, its orphans are
  // reparented and can no longer be found from PanePid.
  std::vector<pid_t> left = session.PanePid > 0 ? Descendants(session.PanePid) : std::vector<pid_t>{};
  if (session.PanePid > 0) left.push_back(session.PanePid);
  std::vector<std::string> names;
  for (pid_t pid : left) names.push_back(NameOf(pid));
  RunTmux(session, {"kill-server"});
  // The server leaves its socket file behind.
  if (!session.SocketPath.empty()) unlink(session.SocketPath.c_str());
  // A stopped or signal-ignoring program in the pane must not outlive the test; a pid is
  // killed only while it still names the same program.
  for (size_t i = 0; i < left.size(); ++i) {
    if (!names[i].empty() && NameOf(left[i]) == names[i]) kill(left[i], SIGKILL);
  }
}

// ---- The program in a terminal --------------------------------------------------

bool StartProgramShell(TmuxSession& session, const std::string& program) {
  std::vector<std::string> environment = EnvironmentWithDummyDisplay();
  environment = WithVariable(std::move(environment), "PS1", "$ ");
  environment = WithVariable(std::move(environment), "TALVIR", program);
  // tmux takes its default shell from SHELL and runs the pane's command through it.
  environment = WithVariable(std::move(environment), "SHELL", "/bin/sh");
  // An interactive sh reads the file named by ENV, which could change the prompt awaited below.
  std::erase_if(environment, [](const std::string& entry) { return entry.starts_with("ENV="); });
  // The time limit ends the pane (and with it the server) should the test die without
  // stopping it.
  if (!StartTmux(session, "exec timeout --foreground 300 /bin/sh -i", environment)) return false;
  // The capture drops the blank after the prompt's "$".
  std::string screen;
  return WaitForPane(
      session, [](const std::string& shown) { return shown.ends_with("$"); }, screen, 5000);
}

bool RunInShell(const TmuxSession& session, std::string_view commandLine) {
  return TypeText(session, commandLine) && SendKeys(session, {"Enter"});
}

bool PressSteps(const TmuxSession& session, const std::vector<std::string>& steps) {
  for (const std::string& step : steps) {
    // "{Up}" presses the Up key, while "{}" is too short to name one and is typed as text.
    bool isKey = step.size() > 2 && step.front() == '{' && step.back() == '}';
    bool sent = isKey ? SendKeys(session, {step.substr(1, step.size() - 2)}) : TypeText(session, step);
    if (!sent) return false;
  }
  return true;
}

int ShownExitCode(const std::string& screen) {
  static const std::regex exitLine("exit=([0-9]+)");
  int code = -1;
  // The last match wins: after exit=0 and then exit=3 the result is 3, and -1 means none. The
  // digits are required, so an echoed "exit=$?" does not match.
  for (auto match = std::sregex_iterator(screen.begin(), screen.end(), exitLine); match != std::sregex_iterator();
       ++match) {
    code = std::stoi((*match)[1].str());
  }
  return code;
}

int WaitForExitCode(const TmuxSession& session, std::string& screen, int timeoutMs) {
  // A code already on the screen from an earlier command satisfies this at once, so clear the
  // screen between commands.
  WaitForPane(session, [](const std::string& shown) { return ShownExitCode(shown) >= 0; }, screen, timeoutMs);
  return ShownExitCode(screen);
}

// Characters on a screen row: UTF-8 continuation bytes take no cell.
size_t CellsOf(std::string_view row) {
  size_t cells = 0;
  // The two bytes C3 A8 of "è" count as one: A8 has the top bits 10 and is skipped.
  for (unsigned char c : row) cells += (c & 0xC0) != 0x80;
  return cells;
}

std::string AnswerAfter(const std::string& screen, std::string_view prefix) {
  std::vector<std::string> rows;
  std::istringstream lines(screen);
  for (std::string line; std::getline(lines, line);) rows.push_back(line);
  // Tells a missing prompt from an empty answer. The loop runs on after a match, so the last row
  // with the prefix decides.
  std::string found = "<none>";
  for (size_t i = 0; i < rows.size(); ++i) {
    if (!rows[i].starts_with(prefix)) continue;
    // A full row that the editor continued on the next one itself (not joined by tmux).
    std::string text = rows[i];
    // A row that fills all columns is taken to continue on the next, and so on until a shorter row
    // has been added.
    for (size_t next = i; CellsOf(rows[next]) == PaneColumns && next + 1 < rows.size();) text += rows[++next];
    found = text.substr(prefix.size());
    // Drops the one blank after the prompt, so the prefix can be given without it.
    if (found.starts_with(' ')) found.erase(0, 1);
    // Blanks the editor wrote over erased characters show as trailing blanks.
    while (found.ends_with(' ')) found.pop_back();
  }
  return found;
}

int CountOf(std::string_view haystack, std::string_view text) {
  // An empty text would match without advancing and loop forever.
  if (text.empty()) return 0;
  int count = 0;
  // Matches do not overlap: "aa" occurs once in "aaa".
  for (size_t at = haystack.find(text); at != std::string_view::npos; at = haystack.find(text, at + text.size())) {
    ++count;
  }
  return count;
}

[[noreturn]] void ExecProgram(const ChildOptions& options) {
  std::vector<char*> argv;
  // The pointers lead into the strings of options, which must stay unchanged until the exec.
  // Arguments needs at least one entry, the program.
  for (const std::string& argument : options.Arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (const std::string& entry : options.Environment) envp.push_back(const_cast<char*>(entry.c_str()));
  envp.push_back(nullptr);
  execvpe(argv[0], argv.data(), envp.data());
  // Reached only when the exec fails; 127 is the shell's code for a command not found. Unlike
  // exit, _exit skips the atexit handlers, one of which would delete the parent's state folder
  // from the forked child.
  _exit(127);
}
