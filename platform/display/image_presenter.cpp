// SPDX-License-Identifier: MIT
// The terminal presenter: the plot screen as images at the top-left corner of the
// terminal, in the protocol the terminal has (kitty or sixel, a record of routines). The
// terminal gets the whole frame, as the library keeps it, when the plot screen is shown,
// after a resize and after a stop, and otherwise only the rectangles that changed (a
// sweep step: a point and its column's strip mark). Waits are the console's one wait on
// the terminal, which a resize ends as well, so the picture is drawn anew at once.
#include "platform/display/image_presenter.h"

#include <algorithm>
#include <string>

#include "platform/console/console.h"
#include "platform/console/resize.h"
#include "platform/display/terminal_images.h"
#include "platform/display/terminal_probe.h"
#include "platform/display/terminal_session.h"
#include "platform/display/terminal_size.h"
#include "platform/runtime.h"

namespace {

// Changed rows at most this many picture rows apart go in one update, farther ones in
// updates of their own: for a one-column sweep step both cost about the same at this gap
// (160-210 bytes), for kitty and sixel at scales 1 to 3.
constexpr int MergeGapRows = 24;

// Control sequences.
constexpr std::string_view ClearHome = "\x1b[2J\x1b[H";
constexpr std::string_view HideCursor = "\x1b[?25l";
constexpr std::string_view ShowCursor = "\x1b[?25h";
constexpr std::string_view EndString = "\x1b\\";          // ends an image cut short

struct TerminalState {
  ImageProtocol Wanted = ipAny;
  TerminalAbilities Abilities;
  const TerminalImages* Images = nullptr;   // the protocol in use once open
  bool Open = false;
  bool Visible = false;
  bool Drawn = false;                 // the whole frame is on the screen at Scale
  int Scale = 1;
  TerminalGeometry Geometry;
  unsigned long Resumes = 0;
  std::string Out;
};

TerminalState ImageTerm;

// What undoes the screen on an end the presenter does not see (a signal): the string
// an image may have been cut in ended, the image gone, the cursor back.
std::string Undo;

const TerminalImages* ImagesFor(const TerminalAbilities& abilities, ImageProtocol wanted) {
  if (abilities.Kitty && wanted != ipSixel) return &KittyImages;
  if (abilities.Sixel && wanted != ipKitty) return &SixelImages;
  return nullptr;
}

void MakeUndo() {
  Undo = EndString;
  ImageTerm.Images->Remove(Undo);
  Undo += ShowCursor;
}

void Send() {
  if (!ImageTerm.Out.empty()) ConsoleWriteControls(ImageTerm.Out);
  ImageTerm.Out.clear();
}

// ---- Drawing ------------------------------------------------------------------------

TerminalPicture Picture(const FrameView& frame) { return {frame, ImageTerm.Scale, ImageTerm.Geometry}; }

void UpdateScale() {
  ImageTerm.Geometry = CurrentGeometry(ImageTerm.Abilities);
  const int largest = ImageTerm.Images->Largest;
  const int width = std::min(ImageTerm.Geometry.AreaWidth, largest);
  const int height = std::min(ImageTerm.Geometry.AreaHeight, largest);
  const FrameView shown = ShownFrame();
  ImageTerm.Scale = TerminalScale(shown.Width, shown.Height, width, height);
}

// The whole shown frame at the top-left corner; the image shown before goes.
void DrawWhole() {
  const FrameView shown = ShownFrame();
  if (!shown.Pixels) return;
  ImageTerm.Images->DrawWhole(ImageTerm.Out, Picture(shown));
  ImageTerm.Drawn = true;
}

// The screen anew: cleared, the cursor hidden, the whole frame at the current scale.
void Redisplay() {
  UpdateScale();
  ImageTerm.Out += ClearHome;
  ImageTerm.Out += HideCursor;
  DrawWhole();
  Send();
}

// Draws the changed rectangles, those whose rows lie close together as one: the rows
// between them cost less to send than a command of its own.
void DrawChanges(const FrameView& frame, std::span<const FrameArea> changed) {
  FrameArea change;
  bool pending = false;
  for (const FrameArea& area : changed) {
    if (pending && (area.Top - change.Bottom - 1) * ImageTerm.Scale > MergeGapRows) {
      ImageTerm.Images->DrawChange(ImageTerm.Out, Picture(frame), change);
      pending = false;
    }
    if (!pending) {
      change = area;
      pending = true;
      continue;
    }
    change.Bottom = area.Bottom;
    change.Left = std::min(change.Left, area.Left);
    change.Right = std::max(change.Right, area.Right);
  }
  if (pending) ImageTerm.Images->DrawChange(ImageTerm.Out, Picture(frame), change);
}

// ---- The presenter ------------------------------------------------------------------------

bool Open() {
  if (ImageTerm.Open) return true;
  if (!OnOneTerminal()) return false;
  ImageTerm.Abilities = AskedTerminal();
  ImageTerm.Images = ImagesFor(ImageTerm.Abilities, ImageTerm.Wanted);
  if (!ImageTerm.Images) return false;
  WatchTerminalResizes();
  MakeUndo();
  ImageTerm.Open = true;
  return true;
}

// A new mode: its first present draws the whole frame.
void SetMode(int, int, int, int) { ImageTerm.Drawn = false; }

void Show() {
  if (!ImageTerm.Open) return;
  ImageTerm.Visible = true;
  ImageTerm.Resumes = ConsoleResumeCount();
  ConsoleSetScreenUndo(Undo.data(), Undo.size());
  TakeResize();
  Redisplay();
}

void Hide() {
  if (!ImageTerm.Visible) return;
  ImageTerm.Images->Remove(ImageTerm.Out);
  ImageTerm.Out += ClearHome;
  ImageTerm.Out += ShowCursor;
  Send();
  ConsoleSetScreenUndo(nullptr, 0);
  ImageTerm.Visible = false;
  ImageTerm.Drawn = false;
}

void Close() {
  Hide();
  ImageTerm.Open = false;
}

void Present(const FrameView& frame, const FrameChanges& changes) {
  if (!ImageTerm.Open || !ImageTerm.Visible) return;
  if (changes.Whole) ImageTerm.Drawn = false;
  if (ImageTerm.Drawn) DrawChanges(frame, changes.Changed);
  else DrawWhole();
  Send();
}

// ---- Waiting -------------------------------------------------------------------------------

WaitOutcome Wait(int timeoutMs, int inputFd) {
  return WaitOnTerminal(timeoutMs, inputFd, ImageTerm.Resumes, ImageTerm.Visible, Redisplay);
}

}  // namespace

const Presenter TerminalImagePresenter = {Open, SetMode, Show, Hide, Close, Present, Wait};

void WantTerminalProtocol(ImageProtocol protocol) { ImageTerm.Wanted = protocol; }

ImageProtocol WantedTerminalProtocol() { return ImageTerm.Wanted; }

void ForgetTerminalAnswers() { ForgetAskedTerminal(); }
