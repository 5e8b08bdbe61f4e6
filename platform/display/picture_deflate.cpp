// SPDX-License-Identifier: MIT
// The picture deflater. Each frame row is cut into runs of one colour. A picture row is
// written as those runs, each a literal pixel and a copy of it (or only a copy when it
// continues the colour before it), except where several runs in a row are the same as
// in the row above: those are one copy of the row above. The Adler-32 check follows
// from the runs' sums, so the picture's bytes are never made.
#include "platform/display/picture_deflate.h"

#include <array>
#include <cstddef>

namespace {

constexpr int MinMatch = 3;
constexpr int MaxMatch = 258;
constexpr int MaxDistance = 32768;
constexpr uint32_t AdlerModulus = 65521;
constexpr int LiteralBits = 9;          // the most a literal's fixed code takes
constexpr int LongestLengthBits = 8;    // the fixed code of the length 258

// The length and distance codes: the base of each and its number of extra bits.
constexpr std::array<uint16_t, 29> LengthBase = {3,  4,  5,  6,  7,  8,  9,  10,  11,  13,
                                                 15, 17, 19, 23, 27, 31, 35, 43,  51,  59,
                                                 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<uint8_t, 29> LengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<uint16_t, 30> DistanceBase = {
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<uint8_t, 30> DistanceExtra = {0, 0, 0, 0, 1, 1, 2,  2,  3,  3,  4,  4,  5,  5,  6,
                                                   6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

constexpr uint32_t Reversed(uint32_t code, int bits) {
  uint32_t out = 0;
  for (int i = 0; i < bits; ++i) out |= (code >> i & 1) << (bits - 1 - i);
  return out;
}

struct Code {
  uint32_t Bits = 0;   // as written, the first bit lowest
  int Length = 0;
};

// The fixed literal/length code of a symbol (0-287).
constexpr Code FixedCode(int symbol) {
  if (symbol < 144) return {Reversed(0x30 + symbol, 8), 8};
  if (symbol < 256) return {Reversed(0x190 + symbol - 144, 9), 9};
  if (symbol < 280) return {Reversed(symbol - 256, 7), 7};
  return {Reversed(0xC0 + symbol - 280, 8), 8};
}

// A match length (3-258) with its extra bits, as one code.
constexpr Code LengthCode(int length) {
  int index = 28;
  while (LengthBase[index] > length) --index;
  const Code symbol = FixedCode(257 + index);
  const uint32_t extra = static_cast<uint32_t>(length - LengthBase[index]);
  return {symbol.Bits | extra << symbol.Length, symbol.Length + LengthExtra[index]};
}

constexpr auto LengthCodes = [] {
  std::array<Code, MaxMatch + 1> codes{};
  for (int length = MinMatch; length <= MaxMatch; ++length) codes[length] = LengthCode(length);
  return codes;
}();

constexpr auto LiteralCodes = [] {
  std::array<Code, 256> codes{};
  for (int value = 0; value < 256; ++value) codes[value] = FixedCode(value);
  return codes;
}();

Code DistanceCode(int distance) {
  int index = 29;
  while (DistanceBase[index] > distance) --index;
  const uint32_t extra = static_cast<uint32_t>(distance - DistanceBase[index]);
  return {Reversed(static_cast<uint32_t>(index), 5) | extra << 5, 5 + DistanceExtra[index]};
}

struct BitWriter {
  std::vector<uint8_t>& Out;
  uint64_t Bits = 0;
  int Count = 0;

  void Put(Code code) {
    Bits |= uint64_t{code.Bits} << Count;
    Count += code.Length;
    while (Count >= 8) {
      Out.push_back(static_cast<uint8_t>(Bits));
      Bits >>= 8;
      Count -= 8;
    }
  }
  void Flush() {
    if (Count > 0) Out.push_back(static_cast<uint8_t>(Bits));
    Bits = 0;
    Count = 0;
  }
};

// A copy of `length` bytes (at least 3) from `distance` back, in matches of 3 to 258.
void PutCopy(BitWriter& out, Code distance, long long length) {
  while (length > 0) {
    long long part = length;
    if (part > MaxMatch) part = length - MaxMatch < MinMatch ? length - MinMatch : MaxMatch;
    out.Put(LengthCodes[static_cast<size_t>(part)]);
    out.Put(distance);
    length -= part;
  }
}

// A stretch of bytes as the Adler-32 check sees it: its length, its sum, and the sum of
// each byte times its place counted from the end (both modulo 65521).
struct Span {
  uint64_t Length = 0;
  uint64_t Sum = 0;
  uint64_t Weighted = 0;
};

Span Joined(const Span& first, const Span& second) {
  return {first.Length + second.Length, (first.Sum + second.Sum) % AdlerModulus,
          (first.Weighted + second.Length % AdlerModulus * first.Sum + second.Weighted) %
              AdlerModulus};
}

// `count` pixels of `pixel` (bytesPerPixel bytes).
Span RunSpan(const uint8_t* pixel, int bytesPerPixel, uint64_t count) {
  const uint64_t length = count * static_cast<uint64_t>(bytesPerPixel);
  Span span{length, 0, 0};
  for (int b = 0; b < bytesPerPixel; ++b) {
    const uint64_t weight = count * (length - static_cast<uint64_t>(b)) -
                            static_cast<uint64_t>(bytesPerPixel) * (count * (count - 1) / 2);
    span.Sum = (span.Sum + count % AdlerModulus * pixel[b]) % AdlerModulus;
    span.Weighted = (span.Weighted + weight % AdlerModulus * pixel[b]) % AdlerModulus;
  }
  return span;
}

struct Adler {
  uint64_t A = 1;
  uint64_t B = 0;

  void Add(const Span& span) {
    B = (B + span.Length % AdlerModulus * A + span.Weighted) % AdlerModulus;
    A = (A + span.Sum) % AdlerModulus;
  }
};

struct Run {
  int Start;          // frame columns [Start, End)
  int End;
  uint8_t Colour;     // index into the picture's pixel table
  bool SameAbove;     // the frame row above has this colour over the whole run
};

struct Picture {
  const FrameView& Frame;
  int Scale;
  int BytesPerPixel;
  std::array<std::array<uint8_t, 4>, 16> Pixels;   // the bytes of each colour in use
  std::array<uint8_t, 256> ColourOf;               // pixel value -> colour index
};

Picture MakePicture(const FrameView& frame, int scale, int bytesPerPixel) {
  Picture picture{frame, scale, bytesPerPixel, {}, {}};
  for (int value = 0; value < 256; ++value) {
    const uint32_t rgb = PixelColour(frame, static_cast<uint8_t>(value));
    const int index = frame.TwoColour ? value != 0 : value & 15;
    picture.ColourOf[value] = static_cast<uint8_t>(index);
    picture.Pixels[index] = {static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8),
                             static_cast<uint8_t>(rgb), 0xFF};
  }
  return picture;
}

// The runs of a frame row's columns [left, right), each marked whether the row above is
// the same there; and the span of the picture row they make.
Span RowRuns(const Picture& picture, int frameRow, int left, int right, std::vector<Run>& runs) {
  const int width = picture.Frame.Width;
  const uint8_t* row = picture.Frame.Pixels + static_cast<size_t>(frameRow) * width;
  const uint8_t* above = frameRow > 0 ? row - width : nullptr;
  runs.clear();
  Span span;
  for (int x = left; x < right;) {
    const uint8_t colour = picture.ColourOf[row[x]];
    bool same = above != nullptr;
    int end = x;
    for (; end < right && picture.ColourOf[row[end]] == colour; ++end)
      same = same && picture.ColourOf[above[end]] == colour;
    runs.push_back({x, end, colour, same});
    span = Joined(span, RunSpan(picture.Pixels[colour].data(), picture.BytesPerPixel,
                                static_cast<uint64_t>(end - x) * picture.Scale));
    x = end;
  }
  return span;
}

struct Encoder {
  const Picture& Pic;
  BitWriter Out;
  Code PixelBack;   // the distance of the pixel before
  Code RowBack;     // the distance of the picture row above
  int Last = -1;    // the colour of the last pixel written; -1: none yet

  void PutRun(const Run& run) {
    const long long pixels = static_cast<long long>(run.End - run.Start) * Pic.Scale;
    long long copied = pixels;
    if (run.Colour != Last) {
      for (int b = 0; b < Pic.BytesPerPixel; ++b) Out.Put(LiteralCodes[Pic.Pixels[run.Colour][b]]);
      --copied;
    }
    if (copied > 0) PutCopy(Out, PixelBack, copied * Pic.BytesPerPixel);
    Last = run.Colour;
  }

  // The bits of `bytes` copied from `distance` back: matches of at most 258 bytes.
  static long long CopyBits(long long bytes, const Code& distance) {
    return (bytes + MaxMatch - 1) / MaxMatch * (LongestLengthBits + distance.Length);
  }

  // The bits of runs [first, last) written as runs.
  long long RunBits(const std::vector<Run>& runs, size_t first, size_t last) const {
    long long bits = 0;
    int colour = Last;
    for (size_t i = first; i < last; ++i) {
      long long bytes = static_cast<long long>(runs[i].End - runs[i].Start) * Pic.Scale * Pic.BytesPerPixel;
      if (runs[i].Colour != colour) {
        bits += LiteralBits * Pic.BytesPerPixel;
        bytes -= Pic.BytesPerPixel;
      }
      if (bytes > 0) bits += CopyBits(bytes, PixelBack);
      colour = runs[i].Colour;
    }
    return bits;
  }

  // Runs [first, last) that the row above repeats: as runs or as one copy of the row
  // above, whichever is shorter.
  void PutSameAbove(const std::vector<Run>& runs, size_t first, size_t last) {
    const long long bytes = static_cast<long long>(runs[last - 1].End - runs[first].Start) *
                            Pic.Scale * Pic.BytesPerPixel;
    if (RunBits(runs, first, last) <= CopyBits(bytes, RowBack)) {
      for (size_t i = first; i < last; ++i) PutRun(runs[i]);
      return;
    }
    PutCopy(Out, RowBack, bytes);
    Last = runs[last - 1].Colour;
  }

  // One picture row of the runs; `above`: the picture row above is in the stream and
  // the runs' marks say where it is the same (`allSame`: it is the same everywhere).
  void PutRow(const std::vector<Run>& runs, bool above, bool allSame) {
    for (size_t i = 0; i < runs.size();) {
      if (!above || !(allSame || runs[i].SameAbove)) {
        PutRun(runs[i++]);
        continue;
      }
      size_t end = i + 1;
      while (end < runs.size() && (allSame || runs[end].SameAbove)) ++end;
      PutSameAbove(runs, i, end);
      i = end;
    }
  }
};

void PutBigEndian(std::vector<uint8_t>& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

}  // namespace

std::vector<uint8_t> DeflatePicture(const FrameView& frame, int scale, const PicturePart& part,
                                    int bytesPerPixel) {
  std::vector<uint8_t> out = {0x78, 0x01};   // deflate, 32K window, no dictionary
  const Picture picture = MakePicture(frame, scale, bytesPerPixel);
  const long long rowBytes =
      static_cast<long long>(part.Right - part.Left) * scale * bytesPerPixel;
  const bool rowCopies = rowBytes <= MaxDistance;
  Encoder encoder{picture, BitWriter{out}, DistanceCode(bytesPerPixel),
                  DistanceCode(rowCopies ? static_cast<int>(rowBytes) : 1)};
  encoder.Out.Put({0b011, 3});   // the last block, fixed codes
  Adler adler;
  std::vector<Run> runs;
  Span rowSpan;
  for (int row = part.Top; row < part.Bottom; ++row) {
    const bool repeat = row != part.Top && row % scale != 0;   // the same frame row as above
    if (!repeat) rowSpan = RowRuns(picture, row / scale, part.Left, part.Right, runs);
    encoder.PutRow(runs, rowCopies && row != part.Top, repeat);
    adler.Add(rowSpan);
  }
  encoder.Out.Put(FixedCode(256));
  encoder.Out.Flush();
  PutBigEndian(out, static_cast<uint32_t>(adler.B << 16 | adler.A));
  return out;
}
