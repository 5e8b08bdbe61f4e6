// The console: text output to standard output, line input and the single-key read.
#include "platform/console.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

#include "platform/display.h"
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

// Keys pressed in the window and not read yet; dropped when the window hides.
int PendingWindowKeys = 0;

// Acts on a window event of a wait; true when it ends the wait (a close, or a key when
// one is wanted). A break in the window is the break key.
bool TakeWindowEvent(WaitOutcome outcome, bool keyWanted) {
  switch (outcome) {
    case woKey:
      if (keyWanted) return true;
      ++PendingWindowKeys;
      return false;
    case woBreak:
      RunError(reBreak);
    case woClosed:
      WindowClosed = true;
      return true;
    default:
      return false;
  }
}

// A pause while the window is the screen: shown first, then waited on in the window's
// own event wait, so its keys and its close button are seen at once.
void WindowDelay(int milliseconds) {
  DisplayPresent();
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  for (;;) {
    auto left = std::chrono::ceil<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    WaitOutcome outcome = ActivePresenter->Wait(static_cast<int>(std::max<long long>(left.count(), 0)), -1);
    CheckSignals();
    if (outcome == woTimeout || TakeWindowEvent(outcome, false)) return;
  }
}

// A key wait while the window is the screen: a window key, a byte of input, the end of
// input or the window's close button ends it.
void WindowReadKey() {
  DisplayPresent();
  if (PendingWindowKeys > 0) {
    --PendingWindowKeys;
    return;
  }
  while (!WindowClosed) {
    WaitOutcome outcome = ActivePresenter->Wait(-1, STDIN_FILENO);
    CheckSignals();
    if (outcome == woInput) {
      ReadByte();
      return;
    }
    if (TakeWindowEvent(outcome, true)) return;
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

void ConsoleReadKey() {
  CheckSignals();
  if (DisplayActive()) {
    WindowReadKey();
    return;
  }
  ReadByte();
}

void ConsoleDelay(int milliseconds) {
  CheckSignals();
  if (DisplayActive()) {
    WindowDelay(milliseconds);
    return;
  }
  poll(nullptr, 0, milliseconds);
  CheckSignals();
}

void ConsoleEnterGraphics() {}
void ConsoleLeaveGraphics() { PendingWindowKeys = 0; }
void ConsoleCloseGraphics() {}
