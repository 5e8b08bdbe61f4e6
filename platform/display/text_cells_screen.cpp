// SPDX-License-Identifier: MIT
// The text-cell screen between presents: drawn whole when shown, resized or resumed,
// then brought up to date from the rectangles each present changed.
#include "platform/display/text_cells.h"

namespace {

// Both entry points take the same path: frame pixels and texts go into the screen's Picture first,
// and only then are cells appended to out, so a full draw must come before any update, which
// relies on the layout, terminal state and texts version it left behind.
FrameArea WholeFrame(const FrameView& frame) { return {0, frame.Height - 1, 0, frame.Width - 1}; }

void AppendAllCells(std::string& out, CellScreen& screen) {
  const CellLayout& layout = screen.Picture.Layout;
  // Bounds are inclusive: 24 rows and 80 columns give 0..23 and 0..79.
  AppendCellChanges(out, screen.Terminal, screen.Picture, 0, layout.Rows - 1, 0, layout.Columns - 1);
}

}  // namespace

void DrawCellScreen(std::string& out, CellScreen& screen, const CellLayout& layout, CellStyle style,
                    CellColours colours, int terminalColumns, const FrameView& frame,
                    std::span<const DrawnText> texts, unsigned long textsVersion) {
  StartCellPicture(screen.Picture, layout, style);
  screen.Terminal.Colours = colours;
  screen.Terminal.TerminalColumns = terminalColumns;
  // The presenter clears the terminal just before this call, so what was remembered as shown there
  // no longer holds.
  ForgetCellTerminal(screen.Terminal, layout);
  // With no pixels the picture stays as started but is still appended; the presenter then keeps
  // Drawn false, so the next present draws everything.
  if (frame.Pixels) {
    LayCellTexts(screen.Picture, frame, texts);
    DrawCellArea(screen.Picture, frame, WholeFrame(frame));
  }
  screen.TextsVersion = textsVersion;
  AppendAllCells(out, screen);
}

void UpdateCellScreen(std::string& out, CellScreen& screen, const FrameView& frame,
                      std::span<const FrameArea> changed, std::span<const DrawnText> texts,
                      unsigned long textsVersion) {
  CellPicture& picture = screen.Picture;
  // New texts can affect cells outside the changed rectangles, so those are ignored and the whole
  // frame is laid again.
  if (textsVersion != screen.TextsVersion) {
    LayCellTexts(picture, frame, texts);
    DrawCellArea(picture, frame, WholeFrame(frame));
    screen.TextsVersion = textsVersion;
    AppendAllCells(out, screen);
    return;
  }
  for (const FrameArea& area : changed) {
    DrawCellArea(picture, frame, area);
    // The rectangle is in frame pixels; the append needs cell rows and columns.
    const FrameArea cells = CellsOfArea(picture, frame, area);
    AppendCellChanges(out, screen.Terminal, picture, cells.Top, cells.Bottom, cells.Left, cells.Right);
  }
}
