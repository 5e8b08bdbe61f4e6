// The console's reads: a line (edited on a terminal, taken as it comes from a pipe or a
// file and echoed) and a single key.
#include <string>

#include "platform/console.h"
#include "platform/console/history.h"
#include "platform/console/input.h"
#include "platform/console/output.h"
#include "platform/console/terminal.h"
#include "platform/console/wait.h"
#include "platform/display.h"
#include "platform/runtime.h"
#include "platform/console/text.h"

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
  const int width = TerminalWidth();
  Editor = StartLine(RecalledAnswers(slot), width, ColumnAfter(UnfinishedLine(), width));
  EditedLine = &Editor;
  for (bool done = false; !done;) {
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

// A line from a pipe or a file, or from a terminal in its own mode when standard output is
// not a terminal with the editor's sequences: up to "\n", a "\r" before it dropped,
// echoed with a line end so the dialogue reads as typed (unless the terminal showed it
// already). Only a line typed at a terminal is kept for recall.
std::string PlainLineRead(HistorySlot slot) {
  size_t lineEnd = std::string::npos;
  for (size_t searched = 0; (lineEnd = TypeAhead.find('\n', searched)) == std::string::npos;) {
    searched = TypeAhead.size();
    const InputResult result = FillInput();
    if (result == inError) RunError(reReadFault);
    if (result == inEnd) break;
  }
  std::string line = TypeAhead.substr(0, lineEnd);
  TypeAhead.erase(0, lineEnd == std::string::npos ? lineEnd : lineEnd + 1);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  line = CutText(line);
  if (!Terminal.Input || !Terminal.OutputTerminal) ConsoleWriteLn(line);
  else if (lineEnd == std::string::npos) ConsoleWriteLn();   // ended without a line end shown
  else LineFinished();
  if (Terminal.Input) KeepAnswer(slot, line);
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
  if (Terminal.Input && Terminal.Output) return EditedLineRead(history);
  return PlainLineRead(history);
}

void ConsoleReadKey() {
  CheckSignals();
  if (DisplayActive()) WindowReadKey();
  else if (Terminal.Input) TerminalReadKey();
  else PipeReadKey();
}
