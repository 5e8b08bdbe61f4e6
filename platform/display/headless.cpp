// SPDX-License-Identifier: MIT
// The headless presenter: a stand-in window that keeps the presented frame in memory,
// counts pauses instead of sleeping, and replays window events that a test queued.
#include "platform/display/headless.h"

#include <algorithm>
#include <deque>
#include <vector>

#include "platform/console/wait_for.h"

namespace {

struct HeadlessState {
  bool DisplayAvailable = true;
  bool Visible = false;
  std::deque<WaitOutcome> Events;
  int EventPause = 0;                    // 0: no event at a pause
  WaitOutcome EventAtPause = woTimeout;
  HeadlessCounters Counts;
  FrameView Frame;                       // Pixels points into Kept
  std::vector<uint8_t> Kept;
};

HeadlessState Headless;

bool Open() {
  ++Headless.Counts.Opens;
  return Headless.DisplayAvailable;
}

void SetMode(int width, int height, int aspectWidth, int aspectHeight) {
  ++Headless.Counts.SetModes;
  Headless.Kept.assign(static_cast<size_t>(width) * height, 0);
  Headless.Frame = {width, height, Headless.Kept.data(), false, aspectWidth, aspectHeight};
  Headless.Visible = false;
}

void Show() {
  ++Headless.Counts.Shows;
  Headless.Visible = true;
}

void Hide() {
  ++Headless.Counts.Hides;
  Headless.Visible = false;
  Headless.Events.clear();
}

void Close() {
  ++Headless.Counts.Closes;
  Headless.Visible = false;
  Headless.Events.clear();
}

// Copies the rows drawn into the kept frame (all of it when the frame is new), taking
// the frame's size and shape if it changed: the stand-in for a screen, no comparing.
void Present(const FrameView& frame, const FrameChanges& changes) {
  ++Headless.Counts.Presents;
  Headless.Counts.LastFirstRow = changes.Drawn.Top;
  Headless.Counts.LastLastRow = changes.Drawn.Bottom;
  Headless.Counts.LastFirstColumn = changes.Drawn.Left;
  Headless.Counts.LastLastColumn = changes.Drawn.Right;
  if (frame.Width != Headless.Frame.Width || frame.Height != Headless.Frame.Height)
    Headless.Kept.assign(static_cast<size_t>(frame.Width) * frame.Height, 0);
  Headless.Frame = frame;
  Headless.Frame.Pixels = Headless.Kept.data();
  const FrameArea rows = changes.Whole ? FrameArea{0, frame.Height - 1} : changes.Drawn;
  const int firstRow = std::max(rows.Top, 0);
  const int lastRow = std::min(rows.Bottom, frame.Height - 1);
  if (firstRow > lastRow) return;
  const size_t start = static_cast<size_t>(firstRow) * frame.Width;
  const size_t count = static_cast<size_t>(lastRow - firstRow + 1) * frame.Width;
  std::copy_n(frame.Pixels + start, count, Headless.Kept.begin() + start);
}

// Blocks in the one wait until the terminal has input; woInput also on a hang-up or an
// error, so that the reader meets the end of input itself. A signal ends the wait with
// woTimeout, so that the caller acts on it at once.
WaitOutcome BlockOnInput(int inputFd) {
  pollfd watched{inputFd, POLLIN, 0};
  return WaitFor({&watched, 1}, {}) == weSignal ? woTimeout : woInput;
}

WaitOutcome Wait(int timeoutMs, int inputFd) {
  if (timeoutMs >= 0) {
    ++Headless.Counts.Pauses;
    Headless.Counts.PauseMs += timeoutMs;
    return Headless.Counts.Pauses == Headless.EventPause ? Headless.EventAtPause : woTimeout;
  }
  ++Headless.Counts.KeyWaits;
  if (!Headless.Events.empty()) {
    WaitOutcome event = Headless.Events.front();
    Headless.Events.pop_front();
    return event;
  }
  return inputFd >= 0 ? BlockOnInput(inputFd) : woKey;   // never hangs a test
}

}  // namespace

const Presenter HeadlessPresenter = {Open, SetMode, Show, Hide, Close, Present, Wait};

void HeadlessReset() { Headless = HeadlessState{}; }

void HeadlessSetDisplayAvailable(bool available) { Headless.DisplayAvailable = available; }

void HeadlessQueueKey() { Headless.Events.push_back(woKey); }
void HeadlessQueueClose() { Headless.Events.push_back(woClosed); }
void HeadlessQueueBreak() { Headless.Events.push_back(woBreak); }

void HeadlessEventAtPause(int pauseNumber, WaitOutcome outcome) {
  Headless.EventPause = pauseNumber;
  Headless.EventAtPause = outcome;
}

const HeadlessCounters& HeadlessCounts() { return Headless.Counts; }

void HeadlessResetCounters() { Headless.Counts = HeadlessCounters{}; }

bool HeadlessVisible() { return Headless.Visible; }

FrameView HeadlessFrame() { return Headless.Frame; }
