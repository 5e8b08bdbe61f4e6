// SPDX-License-Identifier: MIT
// The console's output: checked writes of the dialogue's texts to standard output, the
// line the cursor stands on, and the text screen on the changes of graphics mode.
#include "platform/console/console.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/console/output.h"
#include "platform/console/resize.h"
#include "platform/console/tty.h"
#include "platform/console/wait.h"
#include "platform/runtime.h"

LineEditor* EditedLine = nullptr;
bool ConsoleDetached = false;

namespace {

std::string Unfinished;
int SeenResizes = 0;

bool Write(std::string_view text) {
  return ConsoleDetached || WriteOut(text.data(), text.size());
}

// Keeps what follows the last line end of the text written.
void Track(std::string_view text) {
  EditedLine = nullptr;
  const size_t lineEnd = text.rfind('\n');
  if (lineEnd == std::string_view::npos) Unfinished += text;
  else Unfinished = text.substr(lineEnd + 1);
}

// A standard file the program was started without stays unusable but taken: /dev/null
// opened the other way round holds its number, so its reads or writes fail as on a
// closed file, and no file opened later (the display connection) gets that number and
// takes the dialogue.
void HoldIfClosed(int fd, int flags) {
  if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) return;
  const int held = open("/dev/null", flags);
  if (held < 0 || held == fd) return;
  dup2(held, fd);
  close(held);
}

void HoldStandardFiles() {
  HoldIfClosed(STDIN_FILENO, O_WRONLY);
  HoldIfClosed(STDOUT_FILENO, O_RDONLY);
  HoldIfClosed(STDERR_FILENO, O_RDONLY);
}

// The run time restores, suspends and resumes the terminal through the console.
void HookIntoRunTime() {
  TerminalHooks = {RestoreConsole,     ConsoleSuspendTerminal, ConsoleResumeTerminal,
                   ConsoleReapplyMode, ConsoleRedrawLine,      ConsoleDrainReplies};
}

}  // namespace

void InitConsole() {
  HoldStandardFiles();
  HookIntoRunTime();
  InitTerminal();
  InitResize();
}

void InitDetachedConsole() {
  HoldStandardFiles();
  HookIntoRunTime();
  ConsoleDetached = true;
}

void ConsoleWrite(std::string_view text) {
  CheckSignals();
  if (!Write(text)) RunError(reWriteFault);
  Track(text);
}

void ConsoleWriteLn(std::string_view text) {
  std::string line(text);
  line += '\n';
  ConsoleWrite(line);
}

void ConsoleCheckSignals() { CheckSignals(); }

bool ConsoleTryWrite(std::string_view text) {
  const bool written = Write(text);
  Track(text);
  return written;
}

bool ConsoleWriteControls(std::string_view bytes) { return Write(bytes); }

void WriteEcho(std::string_view bytes) {
  if (!Write(bytes)) RunError(reWriteFault);
}

const std::string& UnfinishedLine() { return Unfinished; }

void LineFinished() { Unfinished.clear(); }

void ConsoleRedrawLine() {
  if (!Stdio.OutputIsTerminal) return;     // a pipe or a file has the line already
  std::string line = Unfinished;
  if (EditedLine != nullptr) {
    EditedLine->Width = LineWidth();
    EditedLine->StartColumn = ColumnAfter(Unfinished, EditedLine->Width);
    line += RewriteLine(*EditedLine);
  }
  Write(line);
}

int LineWidth() {
  SeenResizes = TerminalResizes();
  return TerminalWidth();
}

bool LineResizePending() { return EditedLine != nullptr && SeenResizes != TerminalResizes(); }

int LineResizesSeen() { return EditedLine != nullptr ? SeenResizes : -1; }

void RedrawResizedLine() {
  if (EditedLine == nullptr) return;
  const int width = LineWidth();
  if (width == EditedLine->Width) return;
  Write(RedrawAtWidth(*EditedLine, Unfinished, width, !OnAlternateScreen()));
}

void ConsoleEnterGraphics() {
  SetGraphicsRaw(true);
  EnterAlternateScreen();
}

void ConsoleLeaveGraphics() {
  DropWindowKeys();
  SetGraphicsRaw(false);
  if (ClearAlternateScreen()) Unfinished.clear();
}

void ConsoleCloseGraphics() {
  DropWindowKeys();
  SetGraphicsRaw(false);
  if (LeaveAlternateScreen()) Unfinished.clear();
}
