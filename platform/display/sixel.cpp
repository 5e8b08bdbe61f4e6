// The sixel encoder: a band of six picture rows at a time, each colour present in the
// band in a pass of its own, runs of one sixel written once with a repeat count.
#include "platform/display/sixel.h"

#include <algorithm>
#include <array>
#include <charconv>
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

// The colour register a pixel value is painted with: the value's own colour.
int RegisterOf(const FrameView& frame, uint8_t value) {
  return frame.TwoColour ? (value != 0) : (value & 15);
}

// DCS with transparent unpainted pixels, square pixels, the size, and the palette.
void AppendIntroducer(std::string& out, const FrameView& frame, int width, int height) {
  out += "\x1bP0;1;0q\"1;1;";
  AppendNumber(out, width);
  out += ';';
  AppendNumber(out, height);
  for (int n = 0; n < Registers; ++n) {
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

// One colour's pass over a band: its bits per frame column, each column `scale` wide;
// the empty sixels at the end of the line are left out.
void AppendPass(std::string& out, const uint8_t* bits, int width, int scale) {
  int end = width;
  while (end > 0 && bits[end - 1] == 0) --end;
  for (int x = 0; x < end;) {
    int next = x + 1;
    while (next < end && bits[next] == bits[x]) ++next;
    AppendRun(out, static_cast<char>(EmptySixel + bits[x]), (next - x) * scale);
    x = next;
  }
}

// Sets, for every frame column, the bit `bit` of the column's colour register in
// `masks` (Registers rows of frame.Width); returns the registers seen.
unsigned MarkRow(const FrameView& frame, int frameRow, unsigned bit, uint8_t* masks) {
  const uint8_t* pixels = frame.Pixels + static_cast<size_t>(frameRow) * frame.Width;
  unsigned seen = 0;
  for (int x = 0; x < frame.Width; ++x) {
    const int reg = RegisterOf(frame, pixels[x]);
    masks[reg * frame.Width + x] |= static_cast<uint8_t>(bit);
    seen |= 1u << reg;
  }
  return seen;
}

// The band of picture rows [top, end): the bits of each colour, then one pass each.
void AppendBand(std::string& out, const FrameView& frame, int scale, int top, int end,
                std::vector<uint8_t>& masks) {
  unsigned seen = 0;
  for (int row = top; row < end;) {
    const int frameRow = row / scale;
    unsigned bits = 0;   // the band's rows that show this frame row
    for (; row < end && row / scale == frameRow; ++row) bits |= 1u << (row - top);
    seen |= MarkRow(frame, frameRow, bits, masks.data());
  }
  bool first = true;
  for (int reg = 0; reg < Registers; ++reg) {
    if (!(seen & 1u << reg)) continue;
    if (!first) out += '$';
    first = false;
    out += '#';
    AppendNumber(out, reg);
    uint8_t* bits = masks.data() + static_cast<size_t>(reg) * frame.Width;
    AppendPass(out, bits, frame.Width, scale);
    std::fill(bits, bits + frame.Width, 0);
  }
}

}  // namespace

void AppendSixel(std::string& out, const FrameView& frame, int scale, int top, int bottom) {
  if (scale < 1 || frame.Width <= 0 || frame.Height <= 0 || !frame.Pixels) return;
  if (static_cast<long long>(frame.Width) * scale > MaxPictureSide ||
      static_cast<long long>(frame.Height) * scale > MaxPictureSide) return;
  top = std::max(top, 0);
  bottom = std::min(bottom, frame.Height * scale);
  if (top >= bottom) return;
  const int width = frame.Width * scale;
  std::vector<uint8_t> masks(static_cast<size_t>(Registers) * frame.Width);
  out.reserve(out.size() + static_cast<size_t>(width) * 2);
  AppendIntroducer(out, frame, width, bottom - top);
  for (int band = top; band < bottom; band += BandRows) {
    if (band != top) out += '-';
    AppendBand(out, frame, scale, band, std::min(band + BandRows, bottom), masks);
  }
  out += "\x1b\\";
}
