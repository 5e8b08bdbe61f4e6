// The terminal presenter. The frame is kept as presented; the terminal gets the whole
// frame when the plot screen is shown, after a resize and after a stop, and otherwise
// only the rectangles that changed (a sweep step: a point and its column's strip mark).
// Kitty images are edited in place; sixel strips start at the top-left corner of the
// text cell that holds their first changed pixel, the full frame at the top-left corner
// with sixel scrolling off, and so do changes whose text cells are unknown or off the
// screen, as images that paint the changed part only. Waits are the console's one wait
// on the terminal, which a resize ends as well, so the picture is drawn anew at once.
#include "platform/display/terminal.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>
#include <vector>

#include "platform/console/console.h"
#include "platform/console/resize.h"
#include "platform/console/wait_for.h"
#include "platform/display/kitty.h"
#include "platform/display/sixel.h"
#include "platform/display/terminal_probe.h"
#include "platform/display/terminal_size.h"
#include "platform/runtime.h"

namespace {

constexpr uint32_t ImageId = 7301;      // the one kitty image of the plot screen

// Changed rows at most this many picture rows apart go in one update, farther ones in
// updates of their own: for a one-column sweep step both cost about the same at this gap
// (160-210 bytes), for kitty and sixel at scales 1 to 3.
constexpr int MergeGapRows = 24;

// Control sequences.
constexpr std::string_view ClearHome = "\x1b[2J\x1b[H";
constexpr std::string_view Home = "\x1b[H";
constexpr std::string_view HideCursor = "\x1b[?25l";
constexpr std::string_view ShowCursor = "\x1b[?25h";
constexpr std::string_view SixelAtOrigin = "\x1b[?80h";   // DECSDM: no scrolling, top-left
constexpr std::string_view SixelAtCursor = "\x1b[?80l";
constexpr std::string_view EndString = "\x1b\\";          // ends an image cut short

struct TerminalState {
  ImageProtocol Wanted = ipAny;
  bool Probed = false;
  TerminalAbilities Abilities;
  ImageProtocol Protocol = ipAny;     // the one in use once open
  bool Open = false;
  int Width = 0;                      // of the kept frame
  int Height = 0;
  bool TwoColour = false;
  std::vector<uint8_t> Kept;          // the frame as presented
  bool Visible = false;
  bool Drawn = false;                 // the whole frame is on the screen at Scale
  int Scale = 1;
  TerminalGeometry Geometry;
  unsigned long Resumes = 0;
  std::string Out;
};

TerminalState State;

// What undoes the screen on an end the presenter does not see (a signal): the string
// an image may have been cut in ended, the image gone, the cursor back.
std::string Undo;

// Standard input and output are the same terminal.
bool OnOneTerminal() {
  struct stat input{};
  struct stat output{};
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) return false;
  if (fstat(STDIN_FILENO, &input) != 0 || fstat(STDOUT_FILENO, &output) != 0) return false;
  return input.st_rdev == output.st_rdev;
}

ImageProtocol ProtocolFor(const TerminalAbilities& abilities, ImageProtocol wanted) {
  if (abilities.Kitty && wanted != ipSixel) return ipKitty;
  if (abilities.Sixel && wanted != ipKitty) return ipSixel;
  return ipAny;
}

void MakeUndo() {
  Undo = EndString;
  if (State.Protocol == ipKitty) AppendKittyDelete(Undo, ImageId);
  else Undo += SixelAtCursor;
  Undo += ShowCursor;
}

FrameView KeptFrame() {
  FrameView frame;
  frame.Width = State.Width;
  frame.Height = State.Height;
  frame.Pixels = State.Kept.data();
  frame.TwoColour = State.TwoColour;
  return frame;
}

void Send() {
  if (!State.Out.empty()) ConsoleWriteControls(State.Out);
  State.Out.clear();
}

// ---- Drawing ------------------------------------------------------------------------

// xterm drops a sixel image larger than 1000 x 1000 pixels unless told otherwise, and
// a terminal does not say its limit unasked: sixel pictures stay within it.
constexpr int SixelLargest = 1000;
// Kitty keeps an image as four bytes a pixel: a picture of at most 4096 x 4096 pixels is
// at most 64 MiB there, and still fills a 4K screen (3840 x 2160 gives every adapter's
// screen scale 4 or more). A larger reported area only costs memory on both sides.
constexpr int KittyLargest = 4096;

void UpdateScale() {
  State.Geometry = CurrentGeometry(State.Abilities);
  const int largest = State.Protocol == ipSixel ? SixelLargest : KittyLargest;
  const int width = std::min(State.Geometry.AreaWidth, largest);
  const int height = std::min(State.Geometry.AreaHeight, largest);
  State.Scale = TerminalScale(State.Width, State.Height, width, height);
}

// The whole kept frame at the top-left corner; the image shown before goes.
void DrawWhole() {
  if (State.Kept.empty()) return;
  std::string& out = State.Out;
  if (State.Protocol == ipKitty) {
    AppendKittyDelete(out, ImageId);
    out += Home;
    AppendKittyFrame(out, KeptFrame(), State.Scale, ImageId);
  } else {
    out += SixelAtOrigin;
    AppendSixel(out, KeptFrame(), State.Scale, 0, State.Height * State.Scale);
  }
  State.Drawn = true;
}

// A rectangle of the kept frame that changed: rows First..Last, columns Left..Right.
struct Change {
  int First = -1;
  int Last = -1;
  int Left = 0;
  int Right = 0;
};

// A sixel strip of the changed part: from the top-left corner of the text cell that holds
// its top-left pixel, where the cursor puts it, to its bottom and right edges. False when
// that is not possible: the row height unknown, the strip would reach below the screen
// and scroll it, or its cell lies right of the last column (where the terminal would
// keep the cursor, and the strip go). Where the column width is unknown the strip starts
// at the first column.
bool DrawSixelStrip(const Change& change) {
  const int scale = State.Scale;
  const int rowHeight = State.Geometry.CellHeight;
  const int columnWidth = State.Geometry.CellWidth;
  const int top = change.First * scale;
  const int bottom = (change.Last + 1) * scale;
  if (rowHeight <= 0) return false;
  const int textRow = top / rowHeight;
  if ((bottom - 1) / rowHeight >= State.Geometry.Rows) return false;
  const int textColumn = columnWidth > 0 ? change.Left * scale / columnWidth : 0;
  if (textColumn > 0 && textColumn >= State.Geometry.Columns) return false;
  std::string& out = State.Out;
  out += SixelAtCursor;
  out += "\x1b[" + std::to_string(textRow + 1) + ";" + std::to_string(textColumn + 1) + "H";
  AppendSixelPart(out, KeptFrame(), scale, textRow * rowHeight, bottom, textColumn * columnWidth,
                  (change.Right + 1) * scale);
  out += SixelAtOrigin;
  return true;
}

// Where no strip can go: an image at the top-left corner, as the whole frame is, that
// paints the changed part alone and leaves the rest of the picture as it is.
void DrawSixelInPlace(const Change& change) {
  const int scale = State.Scale;
  AppendSixelInPlace(State.Out, KeptFrame(), scale, change.First * scale,
                     (change.Last + 1) * scale, change.Left * scale, (change.Right + 1) * scale);
}

void DrawChange(const Change& change) {
  if (!State.Visible || !State.Drawn) return;
  const int scale = State.Scale;
  if (State.Protocol == ipKitty) {
    AppendKittyPart(State.Out, KeptFrame(), scale, ImageId, change.First * scale,
                    (change.Last + 1) * scale, change.Left * scale, (change.Right + 1) * scale);
    return;
  }
  if (!DrawSixelStrip(change)) DrawSixelInPlace(change);
}

// The screen anew: cleared, the cursor hidden, the whole frame at the current scale.
void Redisplay() {
  UpdateScale();
  State.Out += ClearHome;
  State.Out += HideCursor;
  DrawWhole();
  Send();
}

// ---- Keeping the frame ----------------------------------------------------------------

// A frame of another size or kind than the kept one: kept anew, all black. True when
// it was.
bool AdoptFrame(const FrameView& frame) {
  if (frame.Width == State.Width && frame.Height == State.Height &&
      frame.TwoColour == State.TwoColour && !State.Kept.empty())
    return false;
  State.Width = frame.Width;
  State.Height = frame.Height;
  State.TwoColour = frame.TwoColour;
  State.Kept.assign(static_cast<size_t>(frame.Width) * frame.Height, 0);
  State.Drawn = false;
  return true;
}

// The first and the last byte in which a differs from b, which are not the same: eight
// bytes at a time, the byte found in the word (little-endian) by its lowest or highest
// differing bit.
int FirstDifference(const uint8_t* a, const uint8_t* b, int size) {
  int at = 0;
  for (; at + 8 <= size; at += 8) {
    uint64_t x = 0;
    uint64_t y = 0;
    std::memcpy(&x, a + at, 8);
    std::memcpy(&y, b + at, 8);
    if (x != y) return at + std::countr_zero(x ^ y) / 8;
  }
  while (a[at] == b[at]) ++at;
  return at;
}

int LastDifference(const uint8_t* a, const uint8_t* b, int size) {
  int end = size;
  for (; end >= 8; end -= 8) {
    uint64_t x = 0;
    uint64_t y = 0;
    std::memcpy(&x, a + end - 8, 8);
    std::memcpy(&y, b + end - 8, 8);
    if (x != y) return end - 1 - std::countl_zero(x ^ y) / 8;
  }
  while (a[end - 1] == b[end - 1]) --end;
  return end - 1;
}

// The columns of a row that may have changed, inclusive.
struct ColumnSpan {
  int First = 0;
  int Last = -1;
};

// The columns the frame says were drawn since the last present; every column of a frame
// kept anew (the kept copy is black, not what was presented before).
ColumnSpan ChangedColumns(const FrameView& frame, bool adopted) {
  if (adopted) return {0, frame.Width - 1};
  return {std::clamp(frame.FirstChangedColumn, 0, frame.Width - 1),
          std::min(frame.LastChangedColumn, frame.Width - 1)};
}

// Copies the span of one row into the kept frame; false if it had not changed, else the
// first and the last column that did. The span is not empty.
bool KeepRow(const FrameView& frame, int row, ColumnSpan span, int& left, int& right) {
  const size_t start = static_cast<size_t>(row) * frame.Width + span.First;
  const int width = span.Last - span.First + 1;
  uint8_t* kept = State.Kept.data() + start;
  const uint8_t* pixels = frame.Pixels + start;
  if (std::memcmp(kept, pixels, static_cast<size_t>(width)) == 0) return false;
  const int first = FirstDifference(kept, pixels, width);
  const int last = LastDifference(kept, pixels, width);
  std::memcpy(kept + first, pixels + first, static_cast<size_t>(last - first + 1));
  left = span.First + first;
  right = span.First + last;
  return true;
}

// Adds a changed row to the change, or sends the change and starts a new one when the
// rows between them would cost more to send than a command of its own.
void AddChangedRow(Change& change, int row, int left, int right) {
  if (change.First >= 0 && (row - change.Last - 1) * State.Scale > MergeGapRows) {
    DrawChange(change);
    change.First = -1;
  }
  if (change.First < 0) {
    change = {row, row, left, right};
    return;
  }
  change.Last = row;
  change.Left = std::min(change.Left, left);
  change.Right = std::max(change.Right, right);
}

// ---- The presenter ------------------------------------------------------------------------

bool Open() {
  if (State.Open) return true;
  if (!OnOneTerminal()) return false;
  if (!State.Probed) {
    State.Abilities = ProbeTerminal();
    State.Probed = true;
  }
  State.Protocol = ProtocolFor(State.Abilities, State.Wanted);
  if (State.Protocol == ipAny) return false;
  WatchTerminalResizes();
  MakeUndo();
  State.Open = true;
  return true;
}

void SetMode(int width, int height, int, int) {
  if (width <= 0 || height <= 0) return;
  FrameView frame;
  frame.Width = width;
  frame.Height = height;
  AdoptFrame(frame);
}

void Show() {
  if (!State.Open) return;
  State.Visible = true;
  State.Resumes = ConsoleResumeCount();
  ConsoleSetScreenUndo(Undo.data(), Undo.size());
  TakeResize();
  Redisplay();
}

void Hide() {
  if (!State.Visible) return;
  std::string& out = State.Out;
  if (State.Protocol == ipKitty) AppendKittyDelete(out, ImageId);
  else out += SixelAtCursor;
  out += ClearHome;
  out += ShowCursor;
  Send();
  ConsoleSetScreenUndo(nullptr, 0);
  State.Visible = false;
  State.Drawn = false;
}

void Close() {
  Hide();
  State.Open = false;
  State.Kept.clear();
  State.Width = State.Height = 0;
}

void Present(const FrameView& frame, int firstRow, int lastRow) {
  if (!State.Open || !frame.Pixels || frame.Width <= 0 || frame.Height <= 0) return;
  const ColumnSpan span = ChangedColumns(frame, AdoptFrame(frame));
  const int first = std::max(firstRow, 0);
  const int last = span.Last < span.First ? -1 : std::min(lastRow, frame.Height - 1);
  Change change;
  for (int row = first; row <= last; ++row) {
    int left = 0;
    int right = 0;
    if (KeepRow(frame, row, span, left, right)) AddChangedRow(change, row, left, right);
  }
  if (change.First >= 0) DrawChange(change);
  if (State.Visible && !State.Drawn) DrawWhole();
  if (State.Visible) Send();
}

// ---- Waiting -------------------------------------------------------------------------------

// A stop or a resize since the last look: the screen is drawn anew.
void CatchUp() {
  const bool resumed = ConsoleResumeCount() != State.Resumes;
  State.Resumes = ConsoleResumeCount();
  if ((TakeResize() || resumed) && State.Visible) Redisplay();
}

// A resize ends the one wait and is caught up with; a signal ends this one too, so that
// the caller acts on it at once.
WaitOutcome Wait(int timeoutMs, int inputFd) {
  const WaitDeadline end = DeadlineIn(timeoutMs);
  for (;;) {
    CatchUp();
    pollfd watched{inputFd, POLLIN, 0};
    const WaitEnd waited = WaitFor({&watched, 1}, {end, true, ResizesTaken()});
    if (waited == weReady) return woInput;
    if (waited != weResize) return woTimeout;
  }
}

bool OpenAny() {
  State.Wanted = ipAny;
  return Open();
}

bool OpenKitty() {
  State.Wanted = ipKitty;
  return Open();
}

bool OpenSixel() {
  State.Wanted = ipSixel;
  return Open();
}

constexpr Presenter AnyPresenter = {OpenAny, SetMode, Show, Hide, Close, Present, Wait};
constexpr Presenter KittyPresenter = {OpenKitty, SetMode, Show, Hide, Close, Present, Wait};
constexpr Presenter SixelPresenter = {OpenSixel, SetMode, Show, Hide, Close, Present, Wait};

}  // namespace

const Presenter& TerminalPresenter(ImageProtocol protocol) {
  switch (protocol) {
    case ipKitty: return KittyPresenter;
    case ipSixel: return SixelPresenter;
    default: return AnyPresenter;
  }
}

void ForgetTerminalAnswers() { State.Probed = false; }
