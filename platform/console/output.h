// SPDX-License-Identifier: MIT
// What the console's parts share of its output: writes that are not text of the
// dialogue (the echo of the keys, cursor movements), and the line the cursor stands on,
// which is written again after the program was stopped and continued.
#pragma once

#include <string>
#include <string_view>

#include "platform/console/line_editor.h"

// Checked: a failure is run-time error 101.
void WriteEcho(std::string_view bytes);

// What was written since the last line end (a prompt, while a line is read).
const std::string& UnfinishedLine();

// The echo took the cursor to the start of a new line.
void LineFinished();

// The line being edited, while one is; any text the console writes ends it.
extern LineEditor* EditedLine;

// Set by InitDetachedConsole: no output, no waits.
extern bool ConsoleDetached;

// Starts a line at the terminal's width now: the resizes so far are taken as seen.
int LineWidth();

// True when the terminal was resized while a line is edited and it was not drawn again.
bool LineResizePending();

// The resize count the line being edited was drawn for, for a wait that a resize is to
// end; -1 while no line is edited.
int LineResizesSeen();

// Draws the prompt and the line being edited again at the terminal's new width (not
// checked: the next echo finds out a write error).
void RedrawResizedLine();
