// SPDX-License-Identifier: MIT
// The terminal modes and screens (see tty.h) on the page's terminal widget. The widget
// is always a terminal with the console's sequences and an alternate screen; it has no
// cooked mode of its own (it never echoes, its keys all come as bytes), so raw mode
// only needs remembering. Its control characters are a terminal's usual ones; there is
// no suspend key, since a page cannot be stopped and continued.
#include "platform/console/tty.h"

#include <unistd.h>

#include "platform/console/console.h"
#include "platform/console/input.h"
#include "platform/console/web/host.h"
#include "platform/console/write_all.h"

StdioInfo Stdio;

namespace {

constexpr unsigned char BreakChar = 0x03;       // Ctrl-C
constexpr unsigned char EndOfFileChar = 0x04;   // Ctrl-D
constexpr unsigned char EraseChar = 0x7F;       // what the widget sends for Backspace

bool AltWanted = false;    // graphics has put the text screen on the alternate one
bool AltApplied = false;   // the widget shows the alternate screen now
unsigned long Resumes = 0;
const char* UndoBytes = nullptr;
unsigned long UndoLength = 0;

constexpr char EnterAlt[] = "\x1b[?1049h";
constexpr char LeaveAlt[] = "\x1b[?1049l";
constexpr char ClearScreen[] = "\x1b[2J\x1b[H";

template <unsigned long N>
void WriteFixed(const char (&bytes)[N]) {
  WriteOut(bytes, N - 1);
}

}  // namespace

bool WriteOut(const char* bytes, unsigned long length) {
  return WriteAllBytes(STDOUT_FILENO, bytes, length);
}

void InitTerminal() {
  Stdio.InputIsTerminal = true;
  Stdio.OutputIsTerminal = true;
  Stdio.OutputTakesControls = true;
  Stdio.AlternateScreen = true;
  Stdio.Controls = {BreakChar, 0, EndOfFileChar, EraseChar};
  Stdio.FlushOnControls = true;
}

void SetReadRaw(bool) {}

void SetGraphicsRaw(bool) {}

void EnterAlternateScreen() {
  if (AltWanted) return;
  WriteFixed(EnterAlt);
  AltWanted = true;
  AltApplied = true;
}

bool ClearAlternateScreen() {
  if (!AltApplied) return false;
  WriteFixed(ClearScreen);
  return true;
}

bool LeaveAlternateScreen() {
  const bool on = AltApplied;
  if (on) WriteFixed(LeaveAlt);
  AltWanted = false;
  AltApplied = false;
  return on;
}

bool OnAlternateScreen() { return AltApplied; }

void FlushTypedAhead() {
  TypeAhead.clear();
  TalvirHostDropInput();
}

int TerminalWidth() { return TalvirHostColumns(); }

void RestoreConsole() {
  ConsoleSuspendTerminal();
  AltWanted = false;
}

void ConsoleSuspendTerminal() {
  if (UndoBytes != nullptr) WriteOut(UndoBytes, UndoLength);
  if (AltApplied) WriteFixed(LeaveAlt);
  AltApplied = false;
}

void ConsoleResumeTerminal() {
  if (AltWanted && !AltApplied) WriteFixed("\x1b[?1049h\x1b[2J\x1b[H");
  AltApplied = AltWanted;
  ++Resumes;
}

void ConsoleSetScreenUndo(const char* bytes, unsigned long length) {
  UndoBytes = bytes;
  UndoLength = length;
}

unsigned long ConsoleResumeCount() { return Resumes; }

void ConsoleReapplyMode() {}
