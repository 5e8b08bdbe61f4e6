// The console: text output to standard output, line input and the single-key read.
#include "platform/console.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "platform/runtime.h"
#include "platform/text.h"

namespace {

bool WriteAll(std::string_view text) {
  while (!text.empty()) {
    ssize_t done = write(STDOUT_FILENO, text.data(), text.size());
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return false;
    text.remove_prefix(static_cast<size_t>(done));
  }
  return true;
}

// One byte of input: -1 at the end of input, -2 on a read error.
int ReadByte() {
  for (;;) {
    CheckSignals();
    unsigned char byte = 0;
    ssize_t got = read(STDIN_FILENO, &byte, 1);
    if (got == 1) return byte;
    if (got == 0) return -1;
    if (errno != EINTR) return -2;
  }
}

}  // namespace

void InitConsole() {}

void RestoreConsole() {}

void ConsoleWrite(std::string_view text) {
  CheckSignals();
  if (!WriteAll(text)) RunError(reWriteFault);
}

void ConsoleWriteLn(std::string_view text) {
  CheckSignals();
  std::string line(text);
  line += '\n';
  if (!WriteAll(line)) RunError(reWriteFault);
}

void ConsoleFlush() { CheckSignals(); }

bool ConsoleTryWrite(std::string_view text) { return WriteAll(text); }

std::string ConsoleReadLine(HistorySlot) {
  std::string line;
  for (;;) {
    int byte = ReadByte();
    if (byte == -2) RunError(reReadFault);
    if (byte < 0 || byte == '\n') break;
    line += static_cast<char>(byte);
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  line = CutText(line);
  ConsoleWriteLn(line);
  return line;
}

void ConsoleReadKey() { ReadByte(); }

void ConsoleDelay(int milliseconds) {
  CheckSignals();
  poll(nullptr, 0, milliseconds);
  CheckSignals();
}

void ConsoleEnterGraphics() {}
void ConsoleLeaveGraphics() {}
void ConsoleCloseGraphics() {}
