// SPDX-License-Identifier: MIT
// The text-cell presenter: the plot screen as braille (or half blocks, or plain
// characters) filling the text area at its shape, its text as characters. The terminal
// gets every cell of the picture when the plot screen is shown, after a resize and after
// a stop, and otherwise only the cells that a present's changed rectangles touch and that
// now differ (a sweep step: the curve's cell and the strip's). Waits are the console's
// one wait on the terminal, which a resize ends as well, so the picture is drawn anew at
// once at the new size.
#include "platform/display/text_cells_presenter.h"

#include <cstdlib>
#include <string>

#include "platform/console/capabilities.h"
#include "platform/console/console.h"
#include "platform/console/resize.h"
#include "platform/display/terminal_session.h"
#include "platform/display/terminal_size.h"
#include "platform/display/text_cells.h"

namespace {

// The text area taken where the kernel does not know it.
constexpr int DefaultColumns = 80;
constexpr int DefaultRows = 24;

constexpr std::string_view ResetClear = "\x1b[0m\x1b[2J";
constexpr std::string_view ResetClearHome = "\x1b[0m\x1b[2J\x1b[H";
constexpr std::string_view HideCursor = "\x1b[?25l";
constexpr std::string_view ShowCursor = "\x1b[?25h";

// What undoes the screen on an end the presenter does not see: the colours reset, the
// cursor back.
constexpr char Undo[] = "\x1b[0m\x1b[?25h";

struct TextCellState {
  bool Open = false;
  bool Visible = false;
  bool Drawn = false;               // the whole picture is on the screen
  TerminalAbilities Abilities;
  CellScreen Screen;
  unsigned long Resumes = 0;
  std::string Out;
};

TextCellState Cells;

const char* LocaleName() {
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return value;
  }
  return nullptr;
}

void Send() {
  if (!Cells.Out.empty()) ConsoleWriteControls(Cells.Out);
  Cells.Out.clear();
}

// The screen anew: cleared, the cursor hidden, the picture laid out for the text area
// as it is now, and all of it drawn.
void Redisplay() {
  TerminalGeometry geometry = CurrentGeometry(Cells.Abilities);
  if (geometry.Columns <= 0 || geometry.Rows <= 0) {
    geometry.Columns = DefaultColumns;     // a terminal that does not say its size
    geometry.Rows = DefaultRows;
  }
  const FrameView shown = ShownFrame();
  const CellLayout layout = FitPicture(geometry.Columns, geometry.Rows, geometry.CellWidth,
                                       geometry.CellHeight, shown.AspectWidth, shown.AspectHeight);
  Cells.Out += ResetClear;
  Cells.Out += HideCursor;
  DrawCellScreen(Cells.Out, Cells.Screen, layout, CellStyleFor(LocaleName(), std::getenv("TERM")),
                 CellColoursFor(std::getenv("COLORTERM")), geometry.Columns, shown, DrawnTexts(),
                 DrawnTextsVersion());
  Cells.Drawn = shown.Pixels != nullptr;
  Send();
}

// ---- The presenter ------------------------------------------------------------------------

bool Open() {
  if (Cells.Open) return true;
  if (!OnOneTerminal()) return false;
  const char* term = std::getenv("TERM");
  if (!TerminalMayBeAsked(term) || !LookUpCapabilities(term).Sequences) return false;
  Cells.Abilities = AskedTerminal();
  WatchTerminalResizes();
  Cells.Open = true;
  return true;
}

// A new mode: its first present draws the whole picture.
void SetMode(int, int, int, int) { Cells.Drawn = false; }

void Show() {
  if (!Cells.Open) return;
  Cells.Visible = true;
  Cells.Resumes = ConsoleResumeCount();
  ConsoleSetScreenUndo(Undo, sizeof Undo - 1);
  TakeResize();
  Redisplay();
}

void Hide() {
  if (!Cells.Visible) return;
  Cells.Out += ResetClearHome;
  Cells.Out += ShowCursor;
  Send();
  ConsoleSetScreenUndo(nullptr, 0);
  Cells.Visible = false;
  Cells.Drawn = false;
}

void Close() {
  Hide();
  Cells.Open = false;
}

void Present(const FrameView& frame, const FrameChanges& changes) {
  if (!Cells.Open || !Cells.Visible) return;
  if (changes.Whole || !Cells.Drawn) {
    Redisplay();
    return;
  }
  UpdateCellScreen(Cells.Out, Cells.Screen, frame, changes.Changed, DrawnTexts(), DrawnTextsVersion());
  Send();
}

// ---- Waiting -------------------------------------------------------------------------------

WaitOutcome Wait(int timeoutMs, int inputFd) {
  return WaitOnTerminal(timeoutMs, inputFd, Cells.Resumes, Cells.Visible, Redisplay);
}

}  // namespace

const Presenter TextCellPresenter = {Open, SetMode, Show, Hide, Close, Present, Wait};
