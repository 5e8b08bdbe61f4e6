// SPDX-License-Identifier: MIT
// The sixel encoder: a band of six picture rows at a time, each colour present in the
// band in a pass of its own, runs of one sixel written once with a repeat count; the
// palette holds the colours the image uses.
#include "platform/display/sixel.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>
#include <vector>

namespace {

constexpr int BandRows = 6;
constexpr int Registers = 16;
constexpr int ShortestRepeat = 4;   // "!4x" is shorter than "xxxx"; "!3x" is not
constexpr char EmptySixel = '?';    // a sixel of no bits
constexpr long long MaxPictureSide = 1 << 15;

void AppendNumber(std::string& out, int value) {
  char digits[12];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}

// A colour channel (0-255) as the percentage sixel colours are given in.
int Percent(uint32_t channel) { return static_cast<int>((channel * 100 + 127) / 255); }

// The colour register each pixel value is painted with: the value's own colour.
std::array<uint8_t, 256> RegisterTable(const FrameView& frame) {
  std::array<uint8_t, 256> table{};
  for (int value = 0; value < 256; ++value)
    table[value] = static_cast<uint8_t>(frame.TwoColour ? value != 0 : value & 15);
  return table;
}

// DCS with transparent unpainted pixels, square pixels, the size, and the colours of the
// registers `used` (a bit each).
void AppendIntroducer(std::string& out, const FrameView& frame, int width, int height,
                      unsigned used) {
  out += "\x1bP0;1;0q\"1;1;";
  AppendNumber(out, width);
  out += ';';
  AppendNumber(out, height);
  for (int n = 0; n < Registers; ++n) {
    if (!(used & 1u << n)) continue;
    const uint32_t rgb = PixelColour(frame, static_cast<uint8_t>(n));
    out += '#';
    AppendNumber(out, n);
    out += ";2;";
    AppendNumber(out, Percent(rgb >> 16 & 0xFF));
    out += ';';
    AppendNumber(out, Percent(rgb >> 8 & 0xFF));
    out += ';';
    AppendNumber(out, Percent(rgb & 0xFF));
  }
}

void AppendRun(std::string& out, char sixel, int count) {
  if (count >= ShortestRepeat) {
    out += '!';
    AppendNumber(out, count);
    out += sixel;
  } else {
    out.append(static_cast<size_t>(count), sixel);
  }
}

// The image's columns: picture columns [Left, Right), which show the frame columns
// [First, First + Count); the first and the last of those may show fewer than `Scale`.
// Every pass starts with Skip empty sixels, the image's columns left of Left.
struct ImageColumns {
  int Scale;
  int Left;
  int Right;
  int First;
  int Count;
  int Skip;
};

// The picture columns that the image columns [a, b) (counted from First) cover.
int RunWidth(const ImageColumns& columns, int a, int b) {
  const int from = std::max((columns.First + a) * columns.Scale, columns.Left);
  const int to = std::min((columns.First + b) * columns.Scale, columns.Right);
  return to - from;
}

// One colour's pass over a band: its bits per frame column; the empty sixels at the end
// of the line are left out.
void AppendPass(std::string& out, const uint8_t* bits, const ImageColumns& columns) {
  int end = columns.Count;
  while (end > 0 && bits[end - 1] == 0) --end;
  if (columns.Skip > 0 && end > 0) AppendRun(out, EmptySixel, columns.Skip);
  for (int x = 0; x < end;) {
    int next = x + 1;
    while (next < end && bits[next] == bits[x]) ++next;
    AppendRun(out, static_cast<char>(EmptySixel + bits[x]), RunWidth(columns, x, next));
    x = next;
  }
}

struct BandBits {
  const FrameView& Frame;
  ImageColumns Columns;
  std::array<uint8_t, 256> RegisterOf;
  std::vector<uint8_t> Masks;   // per register, the bits of every image column
};

// Sets, for every image column, the bits `bits` of the column's colour register;
// returns the registers seen.
unsigned MarkRow(BandBits& band, int frameRow, uint8_t bits) {
  const int count = band.Columns.Count;
  const uint8_t* pixels = band.Frame.Pixels + static_cast<size_t>(frameRow) * band.Frame.Width +
                          band.Columns.First;
  const uint8_t* registerOf = band.RegisterOf.data();
  uint8_t* masks = band.Masks.data();
  unsigned seen = 0;
  for (int x = 0; x < count; ++x) {
    const unsigned reg = registerOf[pixels[x]];
    masks[reg * count + x] |= bits;
    seen |= 1u << reg;
  }
  return seen;
}

// The band of six image rows from picture row `base`, of which it paints the rows
// [top, end): the bits of each colour, then one pass each; returns the registers used.
unsigned AppendBand(std::string& out, BandBits& band, int base, int top, int end) {
  const int scale = band.Columns.Scale;
  unsigned seen = 0;
  for (int row = top; row < end;) {
    const int frameRow = row / scale;
    unsigned bits = 0;   // the band's rows that show this frame row
    for (; row < end && row / scale == frameRow; ++row) bits |= 1u << (row - base);
    seen |= MarkRow(band, frameRow, static_cast<uint8_t>(bits));
  }
  const int count = band.Columns.Count;
  bool first = true;
  for (int reg = 0; reg < Registers; ++reg) {
    if (!(seen & 1u << reg)) continue;
    if (!first) out += '$';
    first = false;
    out += '#';
    AppendNumber(out, reg);
    uint8_t* bits = band.Masks.data() + static_cast<size_t>(reg) * count;
    AppendPass(out, bits, band.Columns);
    std::fill(bits, bits + count, 0);
  }
  return seen;
}

// The picture rectangle [top, bottom) x [left, right), clipped to the picture, as an image
// whose top-left pixel shows picture pixel (originX, originY), at most the rectangle's
// top-left corner; the image's pixels outside the rectangle are left transparent.
void AppendImage(std::string& out, const FrameView& frame, int scale, int top, int bottom,
                 int left, int right, int originX, int originY) {
  if (scale < 1 || frame.Width <= 0 || frame.Height <= 0 || !frame.Pixels) return;
  if (static_cast<long long>(frame.Width) * scale > MaxPictureSide ||
      static_cast<long long>(frame.Height) * scale > MaxPictureSide) return;
  top = std::max(top, originY);
  bottom = std::min(bottom, frame.Height * scale);
  left = std::max(left, originX);
  right = std::min(right, frame.Width * scale);
  if (top >= bottom || left >= right) return;
  const int first = left / scale;
  const ImageColumns columns{scale, left, right, first, (right - 1) / scale - first + 1,
                             left - originX};
  BandBits band{frame, columns, RegisterTable(frame),
                std::vector<uint8_t>(static_cast<size_t>(Registers) * columns.Count)};
  std::string bands;
  bands.reserve(static_cast<size_t>(right - left) * 2);
  unsigned used = 0;
  for (int base = originY; base < bottom; base += BandRows) {
    if (base != originY) bands += '-';
    if (base + BandRows <= top) continue;
    used |= AppendBand(bands, band, base, std::max(base, top), std::min(base + BandRows, bottom));
  }
  AppendIntroducer(out, frame, right - originX, bottom - originY, used);
  out += bands;
  out += "\x1b\\";
}

}  // namespace

void AppendSixelPart(std::string& out, const FrameView& frame, int scale, int top, int bottom,
                     int left, int right) {
  top = std::max(top, 0);
  left = std::max(left, 0);
  AppendImage(out, frame, scale, top, bottom, left, right, left, top);
}

void AppendSixelInPlace(std::string& out, const FrameView& frame, int scale, int top, int bottom,
                        int left, int right) {
  AppendImage(out, frame, scale, top, bottom, left, right, 0, 0);
}

void AppendSixel(std::string& out, const FrameView& frame, int scale, int top, int bottom) {
  AppendSixelPart(out, frame, scale, top, bottom, 0, std::numeric_limits<int>::max());
}
