// SPDX-License-Identifier: MIT
// Terminal modes and screens. The state lives in flags that the signal handlers may read
// and in termios records set once at the start, so the routines that a handler calls use
// nothing but tcsetattr and write.
#include "platform/console/tty.h"

#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/console/console.h"
#include "platform/console/capabilities.h"
#include "platform/console/input.h"
#include "platform/console/write_all.h"

StdioInfo Stdio;

namespace {

termios Saved {};       // the terminal's own settings, as found at the start
termios Raw {};

volatile sig_atomic_t ReadRaw = 0;
volatile sig_atomic_t GraphicsRaw = 0;
volatile sig_atomic_t RawApplied = 0;    // the terminal is in raw mode now
volatile sig_atomic_t AltWanted = 0;     // graphics has put the text screen on the alternate one
volatile sig_atomic_t AltApplied = 0;    // the terminal shows the alternate screen now
volatile sig_atomic_t Resumes = 0;

// Set by an image presenter; read by the handlers. The pointer is set after the length.
const char* volatile UndoBytes = nullptr;
volatile unsigned long UndoLength = 0;

constexpr char EnterAlt[] = "\x1b[?1049h";
constexpr char LeaveAlt[] = "\x1b[?1049l";
constexpr char ClearScreen[] = "\x1b[2J\x1b[H";
constexpr char EnterAltCleared[] = "\x1b[?1049h\x1b[2J\x1b[H";

template <unsigned long N>
void WriteFixed(const char (&bytes)[N]) {
  WriteOut(bytes, N - 1);
}

// Type-ahead is kept: the change waits for the output to drain, the input stays.
void SetAttributes(const termios& settings) {
  while (tcsetattr(STDIN_FILENO, TCSADRAIN, &settings) < 0 && errno == EINTR) {
  }
}

void ApplyMode() {
  const bool wanted = ReadRaw || GraphicsRaw;
  if (!Stdio.InputIsTerminal || wanted == static_cast<bool>(RawApplied)) return;
  SetAttributes(wanted ? Raw : Saved);
  RawApplied = wanted;
}

termios RawFrom(const termios& settings) {
  termios raw = settings;
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | ISIG | IEXTEN);
  raw.c_iflag &= ~static_cast<tcflag_t>(IXON);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  return raw;
}

}  // namespace

bool WriteOut(const char* bytes, unsigned long length) {
  return WriteAllBytes(STDOUT_FILENO, bytes, length);
}

void InitTerminal() {
  Stdio.OutputIsTerminal = isatty(STDOUT_FILENO) == 1;
  if (Stdio.OutputIsTerminal) {
    const TerminalCapabilities capabilities = LookUpCapabilities(std::getenv("TERM"));
    Stdio.OutputTakesControls = capabilities.Sequences;
    Stdio.AlternateScreen = capabilities.AlternateScreen;
  }
  Stdio.InputIsTerminal = isatty(STDIN_FILENO) == 1 && tcgetattr(STDIN_FILENO, &Saved) == 0;
  if (!Stdio.InputIsTerminal) return;
  Raw = RawFrom(Saved);
  Stdio.Controls = {Saved.c_cc[VINTR], Saved.c_cc[VSUSP], Saved.c_cc[VEOF], Saved.c_cc[VERASE]};
  Stdio.FlushOnControls = (Saved.c_lflag & NOFLSH) == 0;
}

void SetReadRaw(bool on) {
  ReadRaw = on;
  ApplyMode();
}

void SetGraphicsRaw(bool on) {
  GraphicsRaw = on;
  ApplyMode();
}

void EnterAlternateScreen() {
  if (!Stdio.AlternateScreen || AltWanted) return;
  WriteFixed(EnterAlt);
  AltWanted = 1;
  AltApplied = 1;
}

bool ClearAlternateScreen() {
  if (!AltApplied) return false;
  WriteFixed(ClearScreen);
  return true;
}

bool LeaveAlternateScreen() {
  const bool on = AltApplied;
  if (on) WriteFixed(LeaveAlt);
  AltWanted = 0;
  AltApplied = 0;
  return on;
}

bool OnAlternateScreen() { return AltApplied; }

void FlushTypedAhead() {
  if (!Stdio.FlushOnControls) return;
  TypeAhead.clear();
  tcflush(STDIN_FILENO, TCIFLUSH);
}

int TerminalWidth() {
  winsize size {};
  if (!Stdio.OutputTakesControls || ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) < 0) return 0;
  return size.ws_col;
}

void RestoreConsole() {
  ConsoleSuspendTerminal();
  ReadRaw = 0;
  GraphicsRaw = 0;
  AltWanted = 0;
  if (Stdio.InputIsTerminal) SetAttributes(Saved);
}

void ConsoleSuspendTerminal() {
  const char* undo = UndoBytes;
  if (undo != nullptr) WriteOut(undo, UndoLength);
  if (AltApplied) WriteFixed(LeaveAlt);
  AltApplied = 0;
  if (RawApplied) SetAttributes(Saved);
  RawApplied = 0;
}

void ConsoleResumeTerminal() {
  ApplyMode();
  if (AltWanted && !AltApplied) WriteFixed(EnterAltCleared);
  AltApplied = AltWanted;
  Resumes = Resumes + 1;
}

void ConsoleSetScreenUndo(const char* bytes, unsigned long length) {
  UndoBytes = nullptr;
  UndoLength = length;
  UndoBytes = bytes;
}

unsigned long ConsoleResumeCount() { return static_cast<unsigned long>(Resumes); }

void ConsoleReapplyMode() {
  if (RawApplied) SetAttributes(Raw);
}
