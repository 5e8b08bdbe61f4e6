// The console's reads: a line (edited on a terminal, taken as it comes from a pipe or a
// file and echoed) and a single key.
#include <array>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/console/input.h"
#include "platform/console/output.h"
#include "platform/console/terminal.h"
#include "platform/console/wait.h"
#include "platform/display.h"
#include "platform/runtime.h"
#include "platform/console/text.h"

namespace {

// The answers given to each prompt in this run, oldest first.
std::array<std::vector<std::string>, 2> Histories;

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
  Editor = StartLine(Histories[slot], width, ColumnAfter(UnfinishedLine(), width));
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
  RememberAnswer(Histories[slot], Editor.Text);
  return CutText(Editor.Text);
}

// A line from a pipe or a file (or a terminal that standard output is not): up to "\n",
// a "\r" before it dropped, echoed with a line end so the dialogue reads as typed.
std::string PlainLineRead() {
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
  ConsoleWriteLn(line);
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
  return PlainLineRead();
}

void ConsoleReadKey() {
  CheckSignals();
  if (DisplayActive()) WindowReadKey();
  else if (Terminal.Input) TerminalReadKey();
  else PipeReadKey();
}
