// SPDX-License-Identifier: MIT
// The line editor's core: the line being typed after a prompt, its cursor, the earlier
// answers to the same prompt, and what one key does to them and to the terminal. Pure:
// the bytes for the terminal are returned, nothing is read or written here. They are
// printable characters, CR, LF and the sequences ESC [ n A/B/C/D (cursor up, down,
// forward, back), ESC [ J (erase below) and ESC [ K (erase to the row's end). A character
// is shown in TextCells(character) cells (keys.h); a combining mark with no character of
// the line before it is not written. A recalled answer's control characters are shown in
// caret notation (visible.h) and become the line as shown, so no other byte ever leaves.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console/keys.h"
#include "platform/text.h"   // MaxLineChars: a line holds at most this many characters

struct LineEditor {
  std::string Text;                    // UTF-8
  int Cursor = 0;                      // characters before the cursor
  int Width = 0;                       // terminal columns; below 2: unknown, nothing wraps
  int StartColumn = 0;                 // the column after the prompt; Width: it filled its row
  bool PromptPending = false;          // the cursor still waits at the end of a prompt that
                                       // filled its row: the first output wraps it
  std::vector<std::string> History;    // earlier answers to this prompt, oldest first
  size_t Shown = 0;                    // the answer shown; History.size(): the typed line
  std::string Typed;                   // the typed line, kept while answers are shown
};

enum EditOutcome : int {
  eoEditing,      // the line goes on
  eoDone,         // Enter: the line is complete
  eoEndOfInput,   // the end-of-file key on an empty line
  eoBreak,        // the break key
  eoSuspend,      // the suspend key: the caller stops the program and redraws
};

struct EditStep {
  EditOutcome Outcome = eoEditing;
  std::string Output;   // bytes for the terminal
};

// An empty line after a prompt that ends in startColumn of a terminal width columns wide.
LineEditor StartLine(std::vector<std::string> history, int width, int startColumn);

// What one key does: the line and cursor change, the terminal gets the bytes that show it.
// Enter and the end of input leave the cursor at the start of the next line.
EditStep EditKey(LineEditor& editor, const Key& key);

// The whole text written again from its start column, with the cursor put back, for a
// terminal whose cursor stands right after the prompt.
std::string RewriteLine(LineEditor& editor);

// After the terminal changed its width to width: takes the cursor to the start of the
// prompt's first row, erases from there on, and writes the prompt and the line again at
// the new width, the cursor put back. rewrapped: the terminal rewrapped the prompt's line
// to the new width (as most do on their normal screen); otherwise its rows stayed as they
// were, cut or not (as on the alternate screen). The editor is set to the new width.
std::string RedrawAtWidth(LineEditor& editor, std::string_view prompt, int width, bool rewrapped);

// Moves the terminal's cursor behind the last character (before output that follows).
std::string CursorToEnd(const LineEditor& editor);

// The column the cursor stands in after text written from column 0 of a terminal width
// columns wide; width itself when the text filled its last row.
int ColumnAfter(std::string_view text, int width);

// Keeps an answer for recall: empty answers and a repeat of the newest one are not kept.
void RememberAnswer(std::vector<std::string>& history, const std::string& answer);
