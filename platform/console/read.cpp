// SPDX-License-Identifier: MIT
// The console's reads: a line (edited on a terminal, taken as it comes from a pipe or a
// file and echoed) and a single key.
#include <algorithm>
#include <string>

#include "platform/console/console.h"
#include "platform/console/history.h"
#include "platform/console/input.h"
#include "platform/console/output.h"
#include "platform/console/visible.h"
#include "platform/console/tty.h"
#include "platform/console/wait.h"
#include "platform/graph/presenter.h"
#include "platform/runtime.h"
#include "platform/text.h"

namespace {

LineEditor Editor;

// The suspend key: the cursor goes behind the text, the program stops, and after the
// continue the prompt and the line are written again.
void SuspendLine() {
  if (!CanSuspend()) return;
  WriteEcho(CursorToEnd(Editor));
  TerminalSuspend();
}

// Applies a key and shows it; true when the line is complete.
bool ApplyKey(const Key& key) {
  const EditStep step = EditKey(Editor, key);
  WriteEcho(step.Output);
  switch (step.Outcome) {
    case eoDone:
    case eoEndOfInput:
      return true;
    case eoBreak:
      EditedLine = nullptr;
      BreakKey();
    case eoSuspend:
      SuspendLine();
      return false;
    default:
      return false;
  }
}

// A line typed at a terminal, in raw mode, through the line editor. Type-ahead is taken
// as if typed now. The end of input (the terminal hung up) ends the line like Enter.
std::string EditedLineRead(HistorySlot slot) {
  SetReadRaw(true);
  const int width = LineWidth();
  Editor = StartLine(RecalledAnswers(slot), width, ColumnAfter(UnfinishedLine(), width));
  EditedLine = &Editor;
  for (bool done = false; !done;) {
    if (LineResizePending()) RedrawResizedLine();   // before keys typed ahead of it
    const TerminalKey key = NextTerminalKey();
    if (key.Result == inError) {
      EditedLine = nullptr;
      RunError(reReadFault);
    }
    if (key.Result == inEnd) done = ApplyKey(Key{kyEnter, {}});
    if (key.Result == inData) done = ApplyKey(key.Decoded);
  }
  EditedLine = nullptr;
  SetReadRaw(false);
  LineFinished();
  KeepAnswer(slot, Editor.Text);
  return CutText(Editor.Text);
}

// Bytes of a piped line kept while it is read: the text's and a "\r" that may end it.
constexpr size_t KeptBytes = MaxTextLength + 1;

// Takes the bytes of TypeAhead up to its first "\n" (and the "\n"), keeping in line what
// fits in KeptBytes; length counts them all. True when the "\n" was there.
bool TakeLinePart(std::string& line, size_t& length) {
  const size_t lineEnd = TypeAhead.find('\n');
  const size_t taken = std::min(lineEnd, TypeAhead.size());
  if (line.size() < KeptBytes) line.append(TypeAhead, 0, std::min(taken, KeptBytes - line.size()));
  length += taken;
  TypeAhead.erase(0, lineEnd == std::string::npos ? taken : taken + 1);
  return lineEnd != std::string::npos;
}

// A line from a pipe or a file, or from a terminal in its own mode when standard output is
// not a terminal with the editor's sequences: up to "\n", a "\r" before it dropped, the
// first 255 characters kept and the rest read and dropped, so a line of any length takes
// no more memory. Echoed with a line end so the dialogue reads as typed, unless the
// terminal showed it already; on a terminal its control characters are shown, not acted
// on. Only a line typed at a terminal is kept for recall.
std::string PlainLineRead(HistorySlot slot) {
  std::string line;
  size_t length = 0;
  bool complete = false;
  while (!(complete = TakeLinePart(line, length))) {
    const InputResult result = FillInput();
    if (result == inError) RunError(reReadFault);
    if (result == inEnd) break;
  }
  if (length == line.size() && !line.empty() && line.back() == '\r') line.pop_back();
  line = CutText(line);
  if (!Stdio.InputIsTerminal || !Stdio.OutputIsTerminal) {
    ConsoleWriteLn(Stdio.OutputIsTerminal ? VisibleText(line) : line);
  } else if (!complete) {
    ConsoleWriteLn();   // ended without the line end the terminal would have shown
  } else {
    LineFinished();
  }
  if (Stdio.InputIsTerminal) KeepAnswer(slot, line);
  return line;
}

void TerminalReadKey() {
  SetReadRaw(true);
  while (!TerminalKeyEndsWait()) {
  }
  SetReadRaw(false);
}

// One byte; the end of input or an error ends the wait at once.
void PipeReadKey() {
  while (TypeAhead.empty()) {
    const InputResult result = FillInput();
    if (result == inEnd || result == inError) return;
  }
  TypeAhead.erase(0, 1);
}

}  // namespace

std::string ConsoleReadLine(HistorySlot history) {
  CheckSignals();
  if (Stdio.InputIsTerminal && Stdio.OutputTakesControls) return EditedLineRead(history);
  return PlainLineRead(history);
}

void ConsoleReadKey() {
  CheckSignals();
  if (ConsoleDetached) return;
  if (DisplayActive()) WindowReadKey();
  else if (Stdio.InputIsTerminal) TerminalReadKey();
  else PipeReadKey();
}
