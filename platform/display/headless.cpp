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

HeadlessState State;

bool Open() {
  ++State.Counts.Opens;
  return State.DisplayAvailable;
}

void SetMode(int width, int height, int aspectWidth, int aspectHeight) {
  ++State.Counts.SetModes;
  State.Kept.assign(static_cast<size_t>(width) * height, 0);
  State.Frame = {width, height, State.Kept.data(), false, aspectWidth, aspectHeight};
  State.Visible = false;
}

void Show() {
  ++State.Counts.Shows;
  State.Visible = true;
}

void Hide() {
  ++State.Counts.Hides;
  State.Visible = false;
  State.Events.clear();
}

void Close() {
  ++State.Counts.Closes;
  State.Visible = false;
  State.Events.clear();
}

// Copies the rows drawn into the kept frame (all of it when the frame is new), taking
// the frame's size and shape if it changed: the stand-in for a screen, no comparing.
void Present(const FrameView& frame, const FrameChanges& changes) {
  ++State.Counts.Presents;
  State.Counts.LastFirstRow = changes.Drawn.Top;
  State.Counts.LastLastRow = changes.Drawn.Bottom;
  State.Counts.LastFirstColumn = changes.Drawn.Left;
  State.Counts.LastLastColumn = changes.Drawn.Right;
  if (frame.Width != State.Frame.Width || frame.Height != State.Frame.Height)
    State.Kept.assign(static_cast<size_t>(frame.Width) * frame.Height, 0);
  State.Frame = frame;
  State.Frame.Pixels = State.Kept.data();
  const FrameArea rows = changes.Whole ? FrameArea{0, frame.Height - 1} : changes.Drawn;
  const int firstRow = std::max(rows.Top, 0);
  const int lastRow = std::min(rows.Bottom, frame.Height - 1);
  if (firstRow > lastRow) return;
  const size_t start = static_cast<size_t>(firstRow) * frame.Width;
  const size_t count = static_cast<size_t>(lastRow - firstRow + 1) * frame.Width;
  std::copy_n(frame.Pixels + start, count, State.Kept.begin() + start);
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
    ++State.Counts.Pauses;
    State.Counts.PauseMs += timeoutMs;
    return State.Counts.Pauses == State.EventPause ? State.EventAtPause : woTimeout;
  }
  ++State.Counts.KeyWaits;
  if (!State.Events.empty()) {
    WaitOutcome event = State.Events.front();
    State.Events.pop_front();
    return event;
  }
  return inputFd >= 0 ? BlockOnInput(inputFd) : woKey;   // never hangs a test
}

}  // namespace

const Presenter HeadlessPresenter = {Open, SetMode, Show, Hide, Close, Present, Wait};

void HeadlessReset() { State = HeadlessState{}; }

void HeadlessSetDisplayAvailable(bool available) { State.DisplayAvailable = available; }

void HeadlessQueueKey() { State.Events.push_back(woKey); }
void HeadlessQueueClose() { State.Events.push_back(woClosed); }
void HeadlessQueueBreak() { State.Events.push_back(woBreak); }

void HeadlessEventAtPause(int pauseNumber, WaitOutcome outcome) {
  State.EventPause = pauseNumber;
  State.EventAtPause = outcome;
}

const HeadlessCounters& HeadlessCounts() { return State.Counts; }

void HeadlessResetCounters() { State.Counts = HeadlessCounters{}; }

bool HeadlessVisible() { return State.Visible; }

FrameView HeadlessFrame() { return State.Frame; }
