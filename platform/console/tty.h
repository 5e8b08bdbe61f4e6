// SPDX-License-Identifier: MIT
// The tty behind standard input and output (`Stdio` says what they are): the settings it had at the start, raw
// mode (no echo, no line editing of its own, no signals from its keys) while a line or a
// key is read and while graphics mode is on, and the alternate screen of graphics mode.
#pragma once

#include "platform/console/keys.h"

// What standard input and output are, found once at the start.
struct StdioInfo {
  bool InputIsTerminal = false;      // keys are read in raw mode
  bool OutputIsTerminal = false;     // with control sequences or without
  bool OutputTakesControls = false;  // a terminal whose TERM has the console's sequences
  bool AlternateScreen = false;      // the terminal has an alternate screen
  ControlChars Controls;             // its break, suspend, end-of-file and erase characters
  bool FlushOnControls = false;      // the break and suspend keys drop typed-ahead input
};

extern StdioInfo Stdio;

// Finds out what standard input and output are and remembers the terminal's settings.
void InitTerminal();

// Raw mode is on while either holds.
void SetReadRaw(bool on);
void SetGraphicsRaw(bool on);

// The alternate screen: switched to (if not on it yet), emptied with the cursor on its
// first line, and left for the normal screen. Nothing is written unless standard output
// is a terminal that has one.
void EnterAlternateScreen();
bool ClearAlternateScreen();     // false when not on it
bool LeaveAlternateScreen();     // false when not on it
bool OnAlternateScreen();

// Drops the input typed ahead, read or not, as the terminal does on its break and suspend
// keys (unless it was told not to).
void FlushTypedAhead();

// Columns of the terminal on standard output; 0 when unknown.
int TerminalWidth();

// Writes bytes to standard output, unchecked. Safe in a signal handler.
bool WriteOut(const char* bytes, unsigned long length);
