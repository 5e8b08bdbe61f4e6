// SPDX-License-Identifier: MIT
// The console: text output, line input (edited on a terminal, echoed from a pipe),
// the single-key read, the pause, and the terminal modes that follow graphics mode.
// Every statement checks its I/O: a failure ends the program with run-time error 100
// (read) or 101 (write).
#pragma once

#include <string>
#include <string_view>

#include "platform/console/replies.h"

// Takes over standard input and output: remembers the terminal settings.
void InitConsole();

// Takes over standard input and output for a run without a user (a plot written to a
// file): the terminal is left alone, nothing is written to standard output, a key wait
// returns at once and a pause takes no time. The break key still ends the program.
void InitDetachedConsole();

// Puts the terminal back exactly as it was when the program started: its own settings
// and its normal screen. Safe in a signal handler.
void RestoreConsole();

// Around a stop of the program, safe in a signal handler: the terminal as it was at the
// start while stopped; raw mode and the alternate screen (emptied) again afterwards, as
// far as they were on.
void ConsoleSuspendTerminal();
void ConsoleResumeTerminal();

// After a continue the program did not expect: raw mode again if it is on. Safe in a
// signal handler.
void ConsoleReapplyMode();

// After a stop: writes the line the cursor stood on again (the prompt and, while a line
// is being edited, the text typed so far, with the cursor where it was). Not checked.
void ConsoleRedrawLine();

// One console statement: text, with or without a line end. Checked.
void ConsoleWrite(std::string_view text);
void ConsoleWriteLn(std::string_view text = {});

// Acts on a signal recorded since the last console operation: the break key ends the
// program, a stop stops it (see CheckSignals). Called after every prompt, where the
// dialogue waits next. Output is not buffered, so a prompt needs no flush: every write
// has reached standard output already.
void ConsoleCheckSignals();

// Unchecked write and flush for the farewell, which never fails: false on an error.
bool ConsoleTryWrite(std::string_view text);

// Which history an answer belongs to: each prompt recalls its own earlier answers.
enum HistorySlot : int { hsFunction = 0, hsZoom = 1 };

// Reads one line (at most MaxTextLength characters kept). Empty at the end of input.
// Checked.
std::string ConsoleReadLine(HistorySlot history);

// Waits for one key, not echoed. Returns at once at the end of piped input or when the
// plot window was closed. Not checked.
void ConsoleReadKey();

// Pauses for the given time; the break key acts at once.
void ConsoleDelay(int milliseconds);

// The text screen on changes of mode: graphics on (raw terminal, first time the
// alternate screen), back to text (screen emptied), graphics shut down (normal screen).
void ConsoleEnterGraphics();
void ConsoleLeaveGraphics();
void ConsoleCloseGraphics();

// Asks the terminal on standard input and output with query (one write) and collects
// its replies for at most deadlineMs, in raw mode. Keys typed meanwhile stay typed ahead
// in their order; a reply that comes after the deadline, and any reply later on, is
// swallowed when it arrives.
// False when the terminal did not answer in time.
bool ConsoleQueryTerminal(std::string_view query, int deadlineMs, TerminalReplies& replies);

// At the end of the program: the replies still on their way (one begun, or the late
// attributes) are read and dropped for a short, bounded time, so that none is left for
// the shell.
void ConsoleDrainReplies();

// Writes control bytes that are no text of the dialogue (images, screen modes) at
// once, unchecked: false on an error.
bool ConsoleWriteControls(std::string_view bytes);

// Bytes that undo what an image presenter did to the screen (an image shown, the cursor
// hidden, a mode set): written before the screen is left on every end and stop, from a
// signal handler too, so they live in static storage. nullptr: nothing to undo.
void ConsoleSetScreenUndo(const char* bytes, unsigned long length);

// How often the program was continued after a stop: a presenter that sees it change
// draws its picture again, since the screen was left meanwhile.
unsigned long ConsoleResumeCount();
