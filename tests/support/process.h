// SPDX-License-Identifier: MIT
// Child processes and terminal sessions for end-to-end tests: run a program with given
// input bytes and environment and collect what it writes and how it ended, always within
// a deadline; and drive a program in a tmux pane (keys in, screen out, the pane's terminal
// settings), cleaning everything up again.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// ---- Child processes -------------------------------------------------------------

// Where the child's standard output goes.
enum ChildOutputKind : int {
  coPipe = 0,        // a pipe that the test reads
  coClosed = 1,      // no descriptor 1 at all, as with `>&-`
  coDeviceFull = 2,  // /dev/full: every write fails with ENOSPC
};

struct ChildOptions {
  std::vector<std::string> Arguments;     // the program (looked up in PATH) and its arguments
  std::vector<std::string> Environment;   // the child's whole environment, "NAME=value"
  ChildOutputKind OutputKind = coPipe;
};

// A running child: its standard input, output and error are pipes held by the test
// (the output one only for coPipe). Descriptors are -1 once closed.
struct Child {
  pid_t Pid = -1;
  int Input = -1;
  int Output = -1;
  int Errors = -1;
  std::string OutputText;     // everything read from standard output so far
  std::string ErrorText;      // everything read from standard error so far
  bool Reaped = false;
  int WaitStatus = 0;         // as waitpid reports it, once reaped
  rusage Usage{};             // of the reaped child
};

// How a finished child ended.
struct ChildResult {
  bool Finished = false;      // it ended by itself before the deadline
  int ExitCode = -1;          // when it exited
  int Signal = 0;             // when a signal ended it
  std::string Output;
  std::string Errors;
  double CpuSeconds = 0;      // user and system time of its whole life
};

// Starts the child in its own process group, with every signal at its default action
// and none blocked. False if it could not be started.
bool StartChild(Child& child, const ChildOptions& options);

// Writes all bytes to the child's standard input; false if it no longer reads.
bool SendInput(Child& child, std::string_view bytes, int timeoutMs = 5000);

// Closes the child's standard input (end of input) or the test's end of its output pipe
// (a reader that goes away).
void CloseInput(Child& child);
void CloseOutputReader(Child& child);

// Reads the child's output until done(OutputText) holds or timeoutMs passed, polling the
// pipes (no sleeping in between). True when it held.
bool WaitForOutput(Child& child, const std::function<bool(const std::string&)>& done,
                   int timeoutMs = 5000);

// Same, for the text appearing count times in the output.
bool WaitForText(Child& child, std::string_view text, int count = 1, int timeoutMs = 5000);

// Reads the rest of the output and waits for the child to end, at most timeoutMs; then
// kills it if it is still there. The result tells whether it ended by itself.
ChildResult FinishChild(Child& child, int timeoutMs = 10000);

// Kills the child, everything below it (in whatever group or session: a terminal's
// shell, script(1)'s own session) and the child's process group, reaps the child;
// closes the pipes. Safe to call on a child that ended or never started, and twice.
void KillChild(Child& child);

// Kills root and every process below it.
void KillProcessTree(pid_t root);

// In a child process: replaces it with the program of options (its arguments and
// environment); exits with 127 when it cannot be started.
[[noreturn]] void ExecProgram(const ChildOptions& options);

// Runs a child to its end: input written (then standard input closed), output collected.
ChildResult RunChild(const ChildOptions& options, std::string_view input, int timeoutMs = 10000);

// User plus system CPU time a live process has used so far, from /proc; -1 if unknown.
double ProcessCpuSeconds(pid_t pid);

// The first process below ancestor (its child, grandchild...) whose command name is
// name; -1 if there is none.
pid_t FindDescendant(pid_t ancestor, std::string_view name);

// ---- The program under test ------------------------------------------------------

// The calling process's environment without the variables that choose a display
// (DISPLAY, WAYLAND_DISPLAY, SDL_VIDEODRIVER, TMUX...): the program finds no graphics.
std::vector<std::string> EnvironmentWithoutDisplay();

// Same, with SDL's dummy video driver chosen explicitly: graphics initialise without any
// window system, so the whole text dialogue runs.
std::vector<std::string> EnvironmentWithDummyDisplay();

// The environment with one more "NAME=value" entry (replacing one of that name).
std::vector<std::string> WithVariable(std::vector<std::string> environment,
                                      const std::string& name, const std::string& value);

// The environment without the variable of that name.
std::vector<std::string> WithoutVariable(std::vector<std::string> environment, const std::string& name);

// The environment with the answers kept between runs turned off and the state folder
// (XDG_STATE_HOME) an empty one of this test process's own: no program under test reads
// or writes the user's own history. Every environment above has it already.
std::vector<std::string> WithPrivateState(std::vector<std::string> environment);

// The environment with the kept answers on, in the state folder stateHome.
std::vector<std::string> WithHistoryIn(std::vector<std::string> environment, const std::string& stateHome);

// ---- tmux sessions ---------------------------------------------------------------

constexpr size_t PaneColumns = 100;
constexpr size_t PaneRows = 30;

struct TmuxSession {
  std::string Socket;         // the private server's name, for `tmux -L`
  std::string SocketPath;     // the server's socket file, removed when it stops
  std::string PaneTty;        // e.g. /dev/pts/3
  pid_t PanePid = -1;         // the command that the pane runs
  bool Running = false;
};

// Starts a private tmux server (no configuration file) with one detached session of
// PaneColumns x PaneRows cells running command, with the given environment. False if it failed.
bool StartTmux(TmuxSession& session, const std::string& command,
               const std::vector<std::string>& environment);

// Runs one tmux command against the session's server.
ChildResult RunTmux(const TmuxSession& session, const std::vector<std::string>& arguments);

// Sends keys by tmux name ("Left", "BSpace", "C-c", "Enter"...), or literal text.
bool SendKeys(const TmuxSession& session, const std::vector<std::string>& keys);
bool TypeText(const TmuxSession& session, std::string_view text);

// The pane's text, history included, with wrapped lines joined and blank lines at the
// end dropped.
std::string CapturePane(const TmuxSession& session);

// Captures the pane every 50 ms until done(screen) holds or timeoutMs passed. True when
// it held; screen is the last capture.
bool WaitForPane(const TmuxSession& session, const std::function<bool(const std::string&)>& done,
                 std::string& screen, int timeoutMs = 5000);

// Same, for the text appearing count times on the pane.
bool WaitForPaneText(const TmuxSession& session, std::string_view text, int count,
                     std::string& screen, int timeoutMs = 5000);

// `stty -g` of the pane's terminal: its settings as one comparable line.
std::string PaneTerminalSettings(const TmuxSession& session);

// The pane's screen modes that a program may change by control sequences: alternate
// screen, cursor shown, cursor and keypad keys, insert, auto-wrap, origin, mouse.
std::string PaneModes(const TmuxSession& session);

// Stops the server (and with it everything in the pane) and removes its socket file.
// Safe to call twice.
void StopTmux(TmuxSession& session);

// ---- The program in a terminal --------------------------------------------------

// Starts an interactive sh (dash: job control, no line editing, and it never touches the
// terminal settings, so what a program leaves behind stays visible) in a new session,
// with the dummy display, the prompt "$ " and the variable TALVIR naming program. Waits
// for the shell's prompt.
bool StartProgramShell(TmuxSession& session, const std::string& program);

// Types a command line and Enter into the pane.
bool RunInShell(const TmuxSession& session, std::string_view commandLine);

// Sends keys given as steps: "{Name}" is a tmux key name ("{Left}", "{C-c}"), any other
// step is typed as literal text.
bool PressSteps(const TmuxSession& session, const std::vector<std::string>& steps);

// The number in the last "exit=N" on the screen, as `echo "exit=$?"` writes it; -1 if
// there is none.
int ShownExitCode(const std::string& screen);

// Waits until an "exit=N" is shown and returns N (-1 on timeout).
int WaitForExitCode(const TmuxSession& session, std::string& screen, int timeoutMs = 5000);

// The answer on the last line of the screen that starts with prefix: the rest of that
// line, continued on the next rows while a row is full, without the blank after the
// prefix and without trailing blanks; "<none>" if no line starts with prefix.
std::string AnswerAfter(const std::string& screen, std::string_view prefix);

// How often text occurs in haystack (not overlapping).
int CountOf(std::string_view haystack, std::string_view text);
