// SPDX-License-Identifier: MIT
// Payne and Hanek's reduction. x = m * 2^e (m of 40 bits) times 2/pi is m times the bits
// of 2/pi, shifted by e: only the bits from weight 2^1 down matter (the quadrant and the
// fraction), so the 1536 bits of 2/pi kept reach far below what any word count needs.
// Arguments below 0.78 (under pi/4) are already reduced and stay exact.
#include "platform/real_reduce.h"

#include "platform/real_tables.h"

namespace {

constexpr int PiWords = 24;                    // fraction words of 2/pi
constexpr int ProductWords = PiWords + 1;      // with the integer part in front
constexpr int MaxLeadingZeros = 600;           // far beyond any Real (see Error below)

// m * 2/pi: word 0 the integer part, then PiWords fraction words (truncated).
void TimesTwoOverPi(uint64_t m, uint64_t* product) {
  uint64_t carry = 0;
  for (int i = PiWords - 1; i >= 0; --i) {
    const Unsigned128 p = Unsigned128{TwoOverPiWords[i]} * m + carry;
    product[i + 1] = static_cast<uint64_t>(p);
    carry = static_cast<uint64_t>(p >> 64);
  }
  product[0] = carry;
}

// The 64 bits from bit position `at` (0 = the top bit of word 0); zeros beyond the end.
uint64_t BitsAt(const uint64_t* words, int count, int at) {
  const int word = at / 64, shift = at % 64;
  if (word >= count) return 0;
  uint64_t w = words[word] << shift;
  if (shift != 0 && word + 1 < count) w |= words[word + 1] >> (64 - shift);
  return w;
}

ReducedAngle Small(const RealParts& x, int count) {
  ReducedAngle a;
  a.S = WideFromScaled(x.Significand, -RealPrecision, count);   // in [1/2, 1), exact
  a.K = -(x.Exponent + RealPrecision);
  return a;
}

// The fraction words after the binary point of m * 2/pi * 2^e, folded into [0, 1/2]
// (a fraction above 1/2 counts as the next quadrant minus 1 - f).
void FoldedFraction(const uint64_t* product, int point, uint64_t* fraction, ReducedAngle& a) {
  a.Quadrant = static_cast<int>((BitsAt(product, ProductWords, point - 2) >> 62) & 3);
  for (int i = 0; i < PiWords; ++i) fraction[i] = BitsAt(product, ProductWords, point + 64 * i);
  if ((fraction[0] >> 63) == 0) return;
  a.Quadrant = (a.Quadrant + 1) & 3;
  a.Negative = true;
  uint64_t carry = 1;
  for (int i = PiWords - 1; i >= 0; --i) {                  // 1 - f, in two's complement
    fraction[i] = ~fraction[i] + carry;
    carry = (carry != 0 && fraction[i] == 0) ? 1 : 0;
  }
}

int LeadingZeros(const uint64_t* words, int count) {
  for (int i = 0; i < count; ++i) {
    if (words[i] != 0) return 64 * i + __builtin_clzll(words[i]);
  }
  return 64 * count;
}

}  // namespace

// r = f * pi/2 = (f * 2^L) * pi/4 * 2^-(L-1), where L >= 1 counts the leading zero bits
// of f (at most 1/2): S = (f * 2^L) * pi/4 lies in [pi/8, pi/4). Its error: f is short of the exact
// fraction by less than 2^(40 + 88 - 1536) (the bits of 2/pi not kept, times m * 2^e),
// 2^-1408 * 2^L after the shift, far below an ulp while L < 600; then one ulp for each
// truncation (f, pi/2, the product, the halving): 5 ulps in all.
ReducedAngle ReduceAngle(const RealParts& x, int count) {
  const int e = x.Exponent + RealPrecision;   // |x| in [2^(e-1), 2^e)
  if (e < 0 || (e == 0 && (x.Significand >> 30) < 799)) return Small(x, count);   // < 0.7803
  uint64_t product[ProductWords], fraction[PiWords];
  ReducedAngle a;
  TimesTwoOverPi(x.Significand, product);
  FoldedFraction(product, 64 + x.Exponent, fraction, a);
  const int zeros = LeadingZeros(fraction, PiWords);
  Wide f;
  for (int i = 1; i < count; ++i) f.Words[i] = BitsAt(fraction, PiWords, zeros + 64 * (i - 1));
  a.S = WideShiftRight(WideMul(f, WideFromConstant(HalfPiWords, count), count), 1, count);
  a.K = zeros - 1;
  a.Error = zeros < MaxLeadingZeros ? 5 : ~uint64_t{0} >> 1;
  return a;
}
