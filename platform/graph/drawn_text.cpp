// SPDX-License-Identifier: MIT
// The record of drawn text: each run of characters OutTextXY drew becomes a record, the
// pixels its glyphs set are marked with it, and a later change of more than a quarter of
// them ends it. A new text ends the older ones its box overlaps: it is drawn on top.
#include "platform/graph/drawn_text.h"

#include <algorithm>
#include <vector>

#include "platform/graph/state.h"

namespace {

struct TextRecordState {
  std::vector<DrawnText> Records;
  std::vector<int> GlyphPixels;       // per record: the pixels its glyphs set
  std::vector<int> ChangedPixels;     // and how many of them changed since
  std::vector<uint16_t> Owner;        // per pixel: the record (index + 1) whose glyph set it
  unsigned long Version = 0;
};

TextRecordState Texts;

bool Overlap(const DrawnText& a, const DrawnText& b) {
  return a.X < b.X + b.Width && b.X < a.X + a.Width && a.Y < b.Y + b.Height && b.Y < a.Y + a.Height;
}

// Ends a record: its pixels (inside its box, on the screen) are no longer marked.
void EndRecord(size_t index) {
  DrawnText& record = Texts.Records[index];
  if (!record.Alive) return;
  record.Alive = false;
  const auto mark = static_cast<uint16_t>(index + 1);
  const int top = std::max(record.Y, 0), bottom = std::min(record.Y + record.Height, GraphLib.Height);
  const int left = std::max(record.X, 0), right = std::min(record.X + record.Width, GraphLib.Width);
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) {
      uint16_t& owner = Texts.Owner[static_cast<size_t>(y) * GraphLib.Width + x];
      if (owner == mark) owner = 0;
    }
  ++Texts.Version;
}

bool SameRecord(const DrawnText& a, const DrawnText& b) {
  return a.Alive && a.X == b.X && a.Y == b.Y && a.Vertical == b.Vertical && a.Colour == b.Colour &&
         a.CellSize == b.CellSize && a.Text == b.Text;
}

}  // namespace

std::span<const DrawnText> DrawnTexts() { return Texts.Records; }

unsigned long DrawnTextsVersion() { return Texts.Version; }

void ForgetDrawnTexts() {
  Texts.Records.clear();
  Texts.GlyphPixels.clear();
  Texts.ChangedPixels.clear();
  Texts.Owner.clear();
  ++Texts.Version;
}

// A glyph's pixel changed: it is no longer the text's. The text is still there while
// most of its pixels are (a curve drawn across it); once more than a quarter changed it
// was drawn over or cleared, and its record ends.
void TextPixelChanged(int screenX, int screenY) {
  if (Texts.Owner.empty()) return;
  uint16_t& owner = Texts.Owner[static_cast<size_t>(screenY) * GraphLib.Width + screenX];
  if (owner == 0) return;
  const size_t index = owner - 1u;
  owner = 0;
  if (++Texts.ChangedPixels[index] * 4 > Texts.GlyphPixels[index]) EndRecord(index);
}

// The glyphs are drawn already, setting the pixels listed (screen offsets). The same
// text drawn again in the same place is kept once. Records beyond the marks' range are
// not kept (a screen holds a few dozen).
void RecordDrawnText(DrawnText record, std::span<const size_t> glyphPixels) {
  if (record.Text.empty() || record.Width <= 0 || record.Height <= 0) return;
  for (const DrawnText& old : Texts.Records)
    if (SameRecord(old, record)) return;
  if (Texts.Records.size() >= 0xFFFF) return;
  for (size_t i = 0; i < Texts.Records.size(); ++i)
    if (Texts.Records[i].Alive && Overlap(Texts.Records[i], record)) EndRecord(i);
  if (Texts.Owner.empty()) Texts.Owner.assign(GraphLib.Pixels.size(), 0);
  Texts.Records.push_back(std::move(record));
  Texts.GlyphPixels.push_back(static_cast<int>(glyphPixels.size()));
  Texts.ChangedPixels.push_back(0);
  const auto mark = static_cast<uint16_t>(Texts.Records.size());
  for (size_t at : glyphPixels) Texts.Owner[at] = mark;
  ++Texts.Version;
}
