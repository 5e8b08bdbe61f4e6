// SPDX-License-Identifier: MIT
// The test sixel decoder: a cursor over the raster, colour registers, bands of six rows.
#include "tests/display/sixel_decoder.h"

#include <array>
#include <cctype>

namespace {

// Decodes in one pass from header to terminator: the header sizes the picture and the painted map,
// then the body moves a cursor and paints into them, so the header has to succeed first. Reader
// walks the text by reference, and Decoder writes straight into the caller's picture and error.
// The first failure stops the decoding with a reason, and pixels painted before it stay in the
// picture.
struct Reader {
  const std::string& Text;
  size_t At = 0;

  bool Done() const { return At >= Text.size(); }
  char Peek() const { return Done() ? '\0' : Text[At]; }
  // Leaves value alone when no digit stands here. The bound is tested before each digit, so value
  // ends at 9999999 at most and cannot overflow; further digits stay unread.
  bool Number(int& value) {
    if (Done() || !std::isdigit(static_cast<unsigned char>(Text[At]))) return false;
    value = 0;
    while (!Done() && std::isdigit(static_cast<unsigned char>(Text[At])) && value < 1000000)
      value = value * 10 + (Text[At++] - '0');
    return true;
  }
  bool Skip(char c) {
    if (Peek() != c) return false;
    ++At;
    return true;
  }
};

struct Decoder {
  SixelPicture& Out;
  std::string& Error;
  std::array<uint32_t, 256> Colours{};
  std::array<bool, 256> Defined{};
  int Colour = -1;
  int X = 0;
  int Y = 0;

  bool Fail(const std::string& why) {
    Error = why + " (x " + std::to_string(X) + ", y " + std::to_string(Y) + ")";
    return false;
  }

  bool Paint(int bits, int count) {
    if (Colour < 0 || !Defined[Colour]) return Fail("painting with an undefined colour");
    const RgbImage& p = Out.Picture;
    for (int i = 0; i < 6; ++i) {
      // Bit 0 is the top row: 'D' is 68 - 63 = 5, so rows Y and Y + 2 are painted. Clear bits skip
      // the bounds check, which lets the last band reach below the raster.
      if (!(bits & 1 << i)) continue;
      if (Y + i >= p.Height || X + count > p.Width) return Fail("painting outside the raster");
      for (int x = X; x < X + count; ++x) {
        const size_t index = static_cast<size_t>(Y + i) * p.Width + x;
        if (Out.Painted[index]) return Fail("a pixel painted twice");
        Out.Painted[index] = 1;
        Out.Picture.Pixels[index * 3] = static_cast<uint8_t>(Colours[Colour] >> 16);
        Out.Picture.Pixels[index * 3 + 1] = static_cast<uint8_t>(Colours[Colour] >> 8);
        Out.Picture.Pixels[index * 3 + 2] = static_cast<uint8_t>(Colours[Colour]);
      }
    }
    X += count;
    return true;
  }
};

// Rounds to the nearest: 67 percent gives 17135 / 100 = 171.
int Channel(int percent) { return (percent * 255 + 50) / 100; }

bool ReadColour(Reader& in, Decoder& d) {
  int n = 0;
  if (!in.Number(n) || n > 255) return d.Fail("a bad colour number");
  d.Colour = n;
  ++d.Out.Commands;
  // A bare number only selects; if that colour was never defined, Paint reports it.
  if (!in.Skip(';')) return true;
  int space = 0, r = 0, g = 0, b = 0;
  if (!in.Number(space) || space != 2 || !in.Skip(';') || !in.Number(r) || !in.Skip(';') ||
      !in.Number(g) || !in.Skip(';') || !in.Number(b))
    return d.Fail("a bad colour definition");
  if (r > 100 || g > 100 || b > 100) return d.Fail("a percentage over 100");
  d.Colours[n] = static_cast<uint32_t>(Channel(r) << 16 | Channel(g) << 8 | Channel(b));
  d.Defined[n] = true;
  return true;
}

bool ReadHeader(Reader& in, SixelPicture& out, std::string& error) {
  if (in.Text.compare(0, 2, "\x1bP") != 0) return error = "no DCS", false;
  in.At = 2;
  // A parameter left out stays 0: in ";1q" the first is 0 and the second 1.
  int params[3] = {0, 0, 0};
  for (int i = 0; i < 3 && !in.Done() && in.Peek() != 'q'; ++i) {
    in.Number(params[i]);
    in.Skip(';');
  }
  if (!in.Skip('q')) return error = "no q after the DCS parameters", false;
  out.Transparent = params[1] == 1;
  int aspect = 0, aspectDiv = 0, width = 0, height = 0;
  if (!in.Skip('"') || !in.Number(aspect) || !in.Skip(';') || !in.Number(aspectDiv) ||
      !in.Skip(';') || !in.Number(width) || !in.Skip(';') || !in.Number(height))
    return error = "no raster attributes", false;
  if (aspect != 1 || aspectDiv != 1) return error = "pixels not square", false;
  out.Picture = RgbImage{width, height, {}};
  out.Picture.Pixels.assign(static_cast<size_t>(width) * height * 3, 0);
  out.Painted.assign(static_cast<size_t>(width) * height, 0);
  return true;
}

bool ReadBody(Reader& in, Decoder& d) {
  while (!in.Done()) {
    const char c = in.Text[in.At++];
    int count = 1;
    // The terminator counts only when nothing follows its backslash.
    if (c == '\x1b') return in.Skip('\\') && in.Done() ? true : d.Fail("text after the image");
    if (c == '#') {
      if (!ReadColour(in, d)) return false;
    } else if (c == '$') {
      // Back to the left edge of the same band, where another colour can fill pixels still
      // unpainted.
      d.X = 0;
    } else if (c == '-') {
      d.X = 0;
      d.Y += 6;
    } else if (c == '!' || (c >= '?' && c <= '~')) {
      char sixel = c;
      if (c == '!') {
        // A repeat at the very end of the text has no sixel to read, so Done is checked before the
        // next index.
        if (!in.Number(count) || in.Done()) return d.Fail("a bad repeat");
        sixel = in.Text[in.At++];
        if (sixel < '?' || sixel > '~') return d.Fail("a repeat of no sixel");
      }
      if (!d.Paint(sixel - '?', count)) return false;
    } else {
      return d.Fail(std::string("an unexpected character ") + std::to_string(c));
    }
  }
  return d.Fail("no string terminator");
}

}  // namespace

bool DecodeSixel(const std::string& text, SixelPicture& picture, std::string& error) {
  picture = SixelPicture{};
  Reader in{text};
  if (!ReadHeader(in, picture, error)) return false;
  Decoder d{picture, error};
  return ReadBody(in, d);
}
