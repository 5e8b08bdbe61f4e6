// SPDX-License-Identifier: MIT
// Quick evaluations in double arithmetic. u = 2^-53 is the unit roundoff: each + - * /
// of doubles errs by at most u times its result. Each function keeps its main term
// exact or from a table (error u) and adds a small correction whose own rounding errors
// are scaled down by its size; the bounds below add these up, with room to spare.
// A result y decides its Real when no halfway point between two Reals lies within the
// bound: y's 13 lowest significand bits (the ones the Real drops) must stay more than
// `window` units of y's last bit away from halfway, window >= bound * 2^53 + 1.
#include "platform/real_quick.h"

#include <bit>
#include <cmath>
#include <limits>

#include "platform/bits.h"
#include "platform/real_fast.h"
#include "platform/real_tables.h"

namespace {

constexpr uint64_t KeptUnit = uint64_t{1} << (53 - RealPrecision);
constexpr uint64_t DroppedMask = KeptUnit - 1;
constexpr uint64_t Halfway = KeptUnit / 2;

// Rounds y to 40 bits (away from halfway, so no tie arises) when it decides. The range
// of Real is not applied: sines, cosines and logarithms of Reals lie well inside it.
bool Decide(double y, uint64_t window, Real& result) {
  const uint64_t bits = BitCast<uint64_t>(y);
  const uint64_t dropped = bits & DroppedMask;
  if (dropped + window >= Halfway && dropped <= Halfway + window) return false;
  result = Real{BitCast<double>(bits - dropped + (dropped > Halfway ? KeptUnit : 0))};
  return true;
}

double Pow2(int e) { return BitCast<double>(static_cast<uint64_t>(e + 1023) << 52); }

// The integer n nearest v (|v| < 2^31), as a double and as an integer: the sum with
// 1.5 * 2^52 has no fraction bits, so it rounds v to an integer, held in the low bits.
constexpr double Shifter = 0x1.8p52;
double Nearest(double v, int64_t& n) {
  const double shifted = v + Shifter;
  n = static_cast<int32_t>(static_cast<uint32_t>(BitCast<uint64_t>(shifted)));
  return shifted - Shifter;
}

// The tables as doubles: each the Q63 value rounded once more (within u + 2^-64 of the
// exact value), and the constants split so that their products by small integers are
// exact.
struct QuickTables {
  double Sin[102], Cos[102], Exp2[64], LogHigh[93], LogLow[93];   // sin, cos of j/128
  double Atan[65];
  double HalfPiHigh, HalfPiLow;           // together within 2^-63 of pi/2
  double Ln2High, Ln2Low;                 // ln2 to 44 bits, then the next 53 (2^-97 short)
  double Ln2Over64High, Ln2Over64Low;     // ln2/64 to 32 bits, then the next 53 (2^-91)
  double HalfPi1, HalfPi2, HalfPi3;       // pi/2 to 33 bits, the next 33, the next 53 (2^-118)
};

QuickTables MakeQuickTables() {
  QuickTables t{};
  for (int j = 0; j < 102; ++j) {
    t.Sin[j] = static_cast<double>(FineSinTable[j]) * 0x1p-63;
    t.Cos[j] = static_cast<double>(FineCosTable[j]) * 0x1p-63;
  }
  for (int j = 0; j < 64; ++j) t.Exp2[j] = static_cast<double>(Exp2Table[j]) * 0x1p-63;
  for (int j = 0; j < 65; ++j) t.Atan[j] = static_cast<double>(AtanTable[j]) * 0x1p-63;
  const uint64_t halfPi = (HalfPiWords[0] << 63) | (HalfPiWords[1] >> 1);   // Q63, 2^-63 short
  t.HalfPiHigh = static_cast<double>(halfPi) * 0x1p-63;
  t.HalfPiLow = static_cast<double>(static_cast<int64_t>(halfPi - static_cast<uint64_t>(t.HalfPiHigh * 0x1p63))) * 0x1p-63;
  for (int j = 0; j < 93; ++j) {
    const int64_t high = static_cast<int64_t>(static_cast<double>(LogTable[j]));   // exact
    t.LogHigh[j] = static_cast<double>(high) * 0x1p-63;
    t.LogLow[j] = static_cast<double>(LogTable[j] - high) * 0x1p-63;          // exact
  }
  const Unsigned128 ln2 = Constant128(Ln2Words, 128);         // ln2 * 2^128, truncated
  t.Ln2High = static_cast<double>(static_cast<uint64_t>(ln2 >> 84)) * 0x1p-44;
  t.Ln2Low = static_cast<double>(static_cast<uint64_t>(ln2 >> 31) & ((uint64_t{1} << 53) - 1)) * 0x1p-97;
  t.Ln2Over64High = static_cast<double>(static_cast<uint64_t>(ln2 >> 96)) * 0x1p-38;
  t.Ln2Over64Low = static_cast<double>(static_cast<uint64_t>(ln2 >> 43) & ((uint64_t{1} << 53) - 1)) * 0x1p-91;
  const uint64_t w1 = HalfPiWords[1], w2 = HalfPiWords[2];   // pi/2 = 1 + w1 2^-64 + w2 2^-128
  t.HalfPi1 = static_cast<double>((uint64_t{1} << 32) | (w1 >> 32)) * 0x1p-32;
  t.HalfPi2 = static_cast<double>(((w1 & 0xFFFF'FFFF) << 1) | (w2 >> 63)) * 0x1p-65;
  t.HalfPi3 = static_cast<double>((w2 >> 10) & ((uint64_t{1} << 53) - 1)) * 0x1p-118;
  return t;
}

const QuickTables Tables = MakeQuickTables();

// ---- Sine and cosine ------------------------------------------------------------------

// sin a and cos a for 0 <= a < 1/256, v = a^2 <= 2^-16: a (1 - v/6 + v^2/120) and
// 1 - v/2 + v^2/24 (tails below 2^-60 relative). The last addition to 1 (or to a)
// errs by u, the correction (below 2^-18) by a few u of itself, the product by a by u:
// 2.1 u.
double SinSmall(double a, double v) { return a + a * (v * (-1.0 / 6 + v * (1.0 / 120))); }
double CosSmall(double v) { return 1.0 + v * (-0.5 + v * (1.0 / 24)); }

// sin a = S + (S (cos h - 1) + C sin h), cos a = C + (C (cos h - 1) - S sin h) with
// S = sin(j/128), C = cos(j/128), |h| <= 1/256, v = h^2: sin h = h - h v/6 + h v^2/120
// (tail below 2^-68) and cos h - 1 = -v/2 + v^2/24 (tail below 2^-57.4, 1/9 u of a
// result at least half of S). sin a >= S / 2 (j = 1 is the worst): the table's error
// u S is 2u of the result, the correction (below 1/256 + S/2^17) errs by 4u of itself,
// at most u of the result, and the final sum by u: 4.2u for the sine, 2.2u for the
// cosine (above 0.7, with S sin h below 0.003).
double SinTabled(int j, double h, double v, bool cosine) {
  const double cosHMinus1 = v * (-0.5 + v * (1.0 / 24));
  const double sinH = h + h * (v * (-1.0 / 6 + v * (1.0 / 120)));
  const double s = Tables.Sin[j], c = Tables.Cos[j];
  if (cosine) return c + (c * cosHMinus1 - s * sinH);
  return s + (s * cosHMinus1 + c * sinH);
}

// r = |x| - k pi/2 by Cody and Waite's three-part pi/2, for |x| < 2^16 (k < 2^16): k
// times each 33-bit part is exact, and so is |x| minus the first (for k >= 1, |x| >=
// 1/2 is a multiple of 2^-40 or of 2^-32 beyond 2^7, as is k P1, and the difference is
// below 1). The other two differences err by u |r| each, k P3 by 2^-103, and P1 + P2 +
// P3 is 2^-118 short of pi/2: r within 2u |r| + 2^-101. Below 2^-40, r would lose more
// than 2^-61 of itself: the fixed-point evaluation takes over. a's error reaches the
// sine as at most its own relative error (a cot a <= 1). The sine's bound: 4.2u + 2u +
// 2^-61 < 2^-50.3, window 2^-50.3 * 2^53 + 1 < 8; the cosine's is smaller.
bool SinCosQuick(double x, bool cosine, Real& result) {
  const double magnitude = std::fabs(x);
  int64_t quadrant = 0, j = 0;
  const double k = Nearest(magnitude * 0.6366197723675814, quadrant);
  const double r = ((magnitude - k * Tables.HalfPi1) - k * Tables.HalfPi2) - k * Tables.HalfPi3;
  if (k != 0 && std::fabs(r) < 0x1p-40) return false;
  const bool negative = r < 0;
  const double a = std::fabs(r);
  quadrant = (quadrant + (cosine ? 1 : 0)) & 3;
  const bool useCos = quadrant % 2 == 1;
  const double h = a - Nearest(a * 128, j) * (1.0 / 128);           // exact
  const double v = h * h;
  double y = j == 0 ? (useCos ? CosSmall(v) : SinSmall(a, v)) : SinTabled(j, h, v, useCos);
  const bool flip = ((!useCos && negative) != (quadrant >= 2)) != (!cosine && x < 0);
  if (!Decide(y, 8, result)) return false;
  if (flip) result = -result;
  return true;
}

}  // namespace

bool SinQuick(double x, Real& result) { return SinCosQuick(x, false, result); }
bool CosQuick(double x, Real& result) { return SinCosQuick(x, true, result); }

// ---- Exponential ------------------------------------------------------------------------

// exp x = 2^(n/64) (1 + p), p = exp r - 1, r = x - n ln2/64 (n as in ExpFast, |r| <
// 0.00542). For n = 0, r = x exactly; otherwise |x| > 0.0054 is a multiple of 2^-47 and
// n times the 32-bit high part a multiple of 2^-38 (exact, |n| < 2^14), so their
// difference (below 2^-7) is exact; the low part's product and difference err by
// 2^-60.5 in all. p = r + r^2 (1/2 + r/6 + r^2/24 + r^3/120), tail below 2^-64.4, its
// roundings below 2^-60.5: p within 2^-59.4. y = T + T p errs by u (T from the table)
// + u (the sum) + 2^-59.4 + 0.006u < 2^-51.9: window 2^-51.9 * 2^53 + 1 < 4.
bool ExpQuick(double x, Real& result) {
  int64_t n = 0;
  const double nd = Nearest(x * 92.33248261689366, n);
  const double r = (x - nd * Tables.Ln2Over64High) - nd * Tables.Ln2Over64Low;
  const double p = r + r * r * (0.5 + r * (1.0 / 6 + r * (1.0 / 24 + r * (1.0 / 120))));
  const double t = Tables.Exp2[n & 63];
  const double y = t + t * p;
  if (!Decide(y, 4, result)) return false;
  const double scaled = result.Value * Pow2(static_cast<int>(n >> 6));   // exact
  if (scaled >= 0x1p127) result = Real{std::numeric_limits<double>::infinity()};
  else if (scaled < 0x1p-128) result = Real{0.0};
  else result = Real{scaled};
  return true;
}

// ---- Natural logarithm ---------------------------------------------------------------

// ln x = e ln2 - ln c + ln(1 + t), m, c and t as in LnFast (t exact as a double: below
// 2^53 units of 2^-(point + 20)). e ln2's high part is exact and its sum with -ln c's
// high part is made exact by TwoSum; the rest, B = (its error + e ln2 low + ln c low) +
// (t + t^2 (-1/2 + t/3 - t^2/4 + t^3/5 - t^4/6 + t^5/7)) (tail |t| 2^-55.4) is below
// 0.006 and errs by 3u of that, 2^-59.1; the table by 2^-64. The result is at least
// 0.0039 unless e = 0 and c = 1, where it is t + q itself (1.02u): the bound is
// u + (2^-59.1 + 2^-62.9 + 2^-64) / 0.0039 < 2^-50.5, window 2^-50.5 * 2^53 + 1 < 7.
bool LnQuick(const RealParts& x, Real& result) {
  int exponent = x.Exponent + RealPrecision - 1;
  int point = RealPrecision - 1;
  if (x.Significand > SqrtTwoSignificand) {                   // m > sqrt 2
    ++exponent;
    ++point;
  }
  const int j = static_cast<int>(((x.Significand >> (point - 8)) + 1) >> 1) - 128;
  const int64_t scaled = static_cast<int64_t>(x.Significand * static_cast<uint64_t>(LogInverse(j))) -
                         (int64_t{1} << (point + 20));
  const double t = static_cast<double>(scaled) * Pow2(-point - 20);
  const double q = t * t * (-0.5 + t * (1.0 / 3 + t * (-0.25 + t * (0.2 + t * (-1.0 / 6 + t * (1.0 / 7))))));
  const double e = static_cast<double>(exponent);
  const double a = e * Tables.Ln2High, b = Tables.LogHigh[j - LogTableLow];
  const double sum = a + b, bPart = sum - a;                   // TwoSum: sum + error = a + b
  const double error = (a - (sum - bPart)) + (b - bPart);
  const double rest = (error + (e * Tables.Ln2Low + Tables.LogLow[j - LogTableLow])) + (t + q);
  return Decide(sum + rest, 7, result);
}

// ---- Arctangent ----------------------------------------------------------------------

// atan z for z = |x| <= 1, or pi/2 - atan z for z = 1/|x| (one division: u z), with
// c = j/64 nearest z and d = (z - c) / (1 + z c): z - c is exact, the denominator errs
// by 2u and the quotient by u more: d within 3u d (|d| <= 1/128). atan d = d (1 - w/3 +
// w^2/5 - w^3/7), w = d^2, tail below 2^-59 relative, roundings a few u of the part
// below 2^-14. The result atan c + atan d is at least half of atan c (j = 1 the worst):
// the table's u is 2u of it, d's 3u at most 3u, the sum u: 6.2u in all, and for
// |x| > 1 the difference from pi/2 (at least pi/4 against an angle at most pi/4, plus
// z's error, 1.3u, and pi/2 itself) 9.6u < 2^-49.7: window 2^-49.7 * 2^53 + 1 < 11.
// Near 0 (j = 0) d = z and the result keeps z's relative precision.
bool ArcTanQuick(double x, Real& result) {
  const double magnitude = std::fabs(x);
  const bool above = magnitude > 1;
  const double z = above ? 1 / magnitude : magnitude;
  int64_t j = 0;
  const double c = Nearest(z * 64, j) * (1.0 / 64);
  const double d = (z - c) / (1 + z * c);
  const double w = d * d;
  const double angle = Tables.Atan[j] + (d + d * (w * (-1.0 / 3 + w * (0.2 - w * (1.0 / 7)))));
  const double y = above ? (Tables.HalfPiHigh - angle) + Tables.HalfPiLow : angle;
  if (!Decide(y, 11, result)) return false;
  if (x < 0) result = -result;
  return true;
}
