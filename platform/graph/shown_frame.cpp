// SPDX-License-Identifier: MIT
// The frame last shown, kept by the library for every presenter: each present compares
// the area drawn since the last one with it, takes the pixels that changed, and hands
// over the changed parts as rectangles, one for each run of changed rows. Unchanged rows
// cost one comparison of the drawn columns; the rows between two areas drawn far apart
// (a sweep step's point and its strip mark) are not looked at.
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "platform/graph/library.h"
#include "platform/graph/state.h"

ShownState Shown;

namespace {

// A frame of the size and kind of the shown one: its pixels can be compared.
bool SameKind(const FrameView& frame) {
  const FrameView& shown = Shown.Shape;
  return !Shown.Pixels.empty() && frame.Width == shown.Width && frame.Height == shown.Height &&
         frame.TwoColour == shown.TwoColour;
}

// Takes a frame of another size or kind whole: all of it changed.
void Adopt(const FrameView& frame) {
  Shown.Shape = frame;
  Shown.Pixels.assign(frame.Pixels, frame.Pixels + static_cast<size_t>(frame.Width) * frame.Height);
  Shown.Changed.push_back({0, frame.Height - 1, 0, frame.Width - 1});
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

// Adds the changed columns left..right of a row: to the last rectangle when the row
// above it changed, else as a rectangle of its own.
void AddChangedRow(int row, int left, int right) {
  std::vector<FrameArea>& changed = Shown.Changed;
  if (changed.empty() || changed.back().Bottom != row - 1) {
    changed.push_back({row, row, left, right});
    return;
  }
  FrameArea& area = changed.back();
  area.Bottom = row;
  area.Left = std::min(area.Left, left);
  area.Right = std::max(area.Right, right);
}

// Takes the columns left..right of one row of the frame into the shown one, and adds
// what changed in them. The span is not empty.
void TakeRow(const FrameView& frame, int row, int left, int right) {
  const size_t start = static_cast<size_t>(row) * frame.Width + left;
  const int width = right - left + 1;
  uint8_t* shown = Shown.Pixels.data() + start;
  const uint8_t* pixels = frame.Pixels + start;
  if (std::memcmp(shown, pixels, static_cast<size_t>(width)) == 0) return;
  const int first = FirstDifference(shown, pixels, width);
  const int last = LastDifference(shown, pixels, width);
  std::memcpy(shown + first, pixels + first, static_cast<size_t>(last - first + 1));
  AddChangedRow(row, left + first, left + last);
}

// The drawn area within the frame's edges.
FrameArea WithinFrame(const FrameView& frame, FrameArea drawn) {
  return {std::max(drawn.Top, 0), std::min(drawn.Bottom, frame.Height - 1),
          std::clamp(drawn.Left, 0, frame.Width - 1), std::min(drawn.Right, frame.Width - 1)};
}

FrameArea Around(const FrameArea& a, const FrameArea& b) {
  return {std::min(a.Top, b.Top), std::max(a.Bottom, b.Bottom), std::min(a.Left, b.Left),
          std::max(a.Right, b.Right)};
}

// The drawn areas as bands of rows from top to bottom that share no row (so the changes
// come out top to bottom): two that share or touch rows, or more than two, become the box
// around them. The count of bands.
int RowBands(std::span<const FrameArea> drawn, std::array<FrameArea, 2>& bands) {
  if (drawn.empty()) return 0;
  FrameArea upper = drawn[0];
  if (drawn.size() == 1) {
    bands[0] = upper;
    return 1;
  }
  FrameArea lower = drawn[1];
  if (lower.Top < upper.Top) std::swap(upper, lower);
  if (drawn.size() > 2 || lower.Top <= upper.Bottom + 1) {
    for (const FrameArea& area : drawn) upper = Around(upper, area);
    bands[0] = upper;
    return 1;
  }
  bands = {upper, lower};
  return 2;
}

// Takes the rows of one drawn area into the shown frame.
void TakeArea(const FrameView& frame, const FrameArea& drawn) {
  const FrameArea area = WithinFrame(frame, drawn);
  for (int row = area.Top; row <= area.Bottom && area.Left <= area.Right; ++row)
    TakeRow(frame, row, area.Left, area.Right);
}

}  // namespace

FrameChanges TakeFrameChanges(const FrameView& frame, std::span<const FrameArea> drawn) {
  std::array<FrameArea, 2> bands{};
  const int count = RowBands(drawn, bands);
  FrameChanges changes;
  if (count > 0) changes.Drawn = count == 2 ? Around(bands[0], bands[1]) : bands[0];
  Shown.Changed.clear();
  if (!frame.Pixels || frame.Width <= 0 || frame.Height <= 0) return changes;
  if (!SameKind(frame)) {
    Adopt(frame);
    changes.Whole = true;
  } else {
    Shown.Shape = frame;
    for (int band = 0; band < count; ++band) TakeArea(frame, bands[band]);
  }
  Shown.Shape.Pixels = Shown.Pixels.data();
  changes.Changed = Shown.Changed;
  return changes;
}

FrameChanges TakeFrameChanges(const FrameView& frame, FrameArea drawn) {
  return TakeFrameChanges(frame, std::span<const FrameArea>(&drawn, 1));
}

FrameView ShownFrame() { return Shown.Shape; }

void ForgetShownFrame() { Shown = ShownState{}; }
