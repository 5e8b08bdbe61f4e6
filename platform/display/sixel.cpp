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

// The colour register each pixel value is painted with: the value's own colour.
std::array<uint8_t, 256> RegisterTable(const FrameView& frame) {
  std::array<uint8_t, 256> table{};
  for (int value = 0; value < 256; ++value)
    table[value] = static_cast<uint8_t>(frame.TwoColour ? value != 0 : value & 15);
  return table;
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

struct BandBits {
  const FrameView& Frame;
  std::array<uint8_t, 256> RegisterOf;
  std::vector<uint8_t> Masks;   // per register, the bits of every frame column
};

// Sets, for every frame column, the bits `bits` of the column's colour register;
// returns the registers seen.
unsigned MarkRow(BandBits& band, int frameRow, uint8_t bits) {
  const int width = band.Frame.Width;
  const uint8_t* pixels = band.Frame.Pixels + static_cast<size_t>(frameRow) * width;
  const uint8_t* registerOf = band.RegisterOf.data();
  uint8_t* masks = band.Masks.data();
  unsigned seen = 0;
  for (int x = 0; x < width; ++x) {
    const unsigned reg = registerOf[pixels[x]];
    masks[reg * width + x] |= bits;
    seen |= 1u << reg;
  }
  return seen;
}

// The band of picture rows [top, end): the bits of each colour, then one pass each.
void AppendBand(std::string& out, BandBits& band, int scale, int top, int end) {
  unsigned seen = 0;
  for (int row = top; row < end;) {
    const int frameRow = row / scale;
    unsigned bits = 0;   // the band's rows that show this frame row
    for (; row < end && row / scale == frameRow; ++row) bits |= 1u << (row - top);
    seen |= MarkRow(band, frameRow, static_cast<uint8_t>(bits));
  }
  const int width = band.Frame.Width;
  bool first = true;
  for (int reg = 0; reg < Registers; ++reg) {
    if (!(seen & 1u << reg)) continue;
    if (!first) out += '$';
    first = false;
    out += '#';
    AppendNumber(out, reg);
    uint8_t* bits = band.Masks.data() + static_cast<size_t>(reg) * width;
    AppendPass(out, bits, width, scale);
    std::fill(bits, bits + width, 0);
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
  BandBits band{frame, RegisterTable(frame),
                std::vector<uint8_t>(static_cast<size_t>(Registers) * frame.Width)};
  out.reserve(out.size() + static_cast<size_t>(width) * 2);
  AppendIntroducer(out, frame, width, bottom - top);
  for (int row = top; row < bottom; row += BandRows) {
    if (row != top) out += '-';
    AppendBand(out, band, scale, row, std::min(row + BandRows, bottom));
  }
  out += "\x1b\\";
}
