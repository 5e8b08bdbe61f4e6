// SPDX-License-Identifier: MIT
// Fast evaluations in 64- and 128-bit fixed point: a table value at a nearby point and
// a short Taylor polynomial of the small remainder, summed by Horner's rule on integers.
// The error bounds are counted in units of the last place ("units"): a coefficient
// rounded to nearest errs by 1/2, a product shifted down (floor) by less than 1, and an
// error carried through a multiplication by a remainder below 2^-7 shrinks 128-fold.
// Tables hold values times 2^63, rounded (1/2 unit of 2^-63).
#include "platform/real_fast.h"

#include <bit>
#include <cmath>

#include "platform/real_reduce.h"
#include "platform/real_tables.h"

namespace {

constexpr int64_t Q62One = int64_t{1} << 62;

// Q62 Taylor coefficients: 2^62 / n! and 2^62 / n, rounded to nearest.
constexpr int64_t Factorial(int n) { return n <= 1 ? 1 : n * Factorial(n - 1); }

struct Coefficients {
  int64_t InverseFactorial[11];
  int64_t Inverse[10];
};

constexpr Coefficients MakeCoefficients() {
  Coefficients c{};
  for (int n = 0; n <= 10; ++n) c.InverseFactorial[n] = (Q62One + Factorial(n) / 2) / Factorial(n);
  for (int n = 1; n <= 9; ++n) c.Inverse[n] = (Q62One + n / 2) / n;
  return c;
}

constexpr Coefficients Taylor = MakeCoefficients();

constexpr int64_t InverseFactorial(int n) { return Taylor.InverseFactorial[n]; }
constexpr int64_t Inverse(int n) { return Taylor.Inverse[n]; }

// a * b for a in Q62 and b in Q(bits): floor, less than 1 unit below the exact product.
int64_t Mul(int64_t a, int64_t b, int bits = 62) {
  return static_cast<int64_t>((Signed128{a} * b) >> bits);
}

// v * 2^-n, 0 when n reaches the width.
Unsigned128 ShiftDown(Unsigned128 v, int n) { return n >= 128 ? 0 : v >> n; }

int BitLength(Unsigned128 v) {
  const uint64_t high = static_cast<uint64_t>(v >> 64);
  return high != 0 ? 128 - std::countl_zero(high) : 64 - std::countl_zero(static_cast<uint64_t>(v));
}

// The estimate of (negative ? -1 : 1) * value * 2^-fraction, within error units of value.
bool FromWide(Unsigned128 value, int fraction, Unsigned128 error, bool negative, Estimate& e) {
  const int shift = BitLength(value) > 64 ? BitLength(value) - 64 : 0;
  const Unsigned128 scaledError = (error >> shift) + 2;                   // the ceiling and the floor
  if (value == 0 || (scaledError >> 62) != 0) return false;
  e.Mantissa = static_cast<uint64_t>(value >> shift);
  e.Exponent = shift - fraction;
  e.Error = static_cast<uint64_t>(scaledError);
  e.Negative = negative;
  return true;
}

// ---- Sine and cosine ------------------------------------------------------------------

const Unsigned128 HalfPiQ110 = Constant128(HalfPiWords, AngleBits);

// In Q62, with v = h^2 <= 2^-14: sin h / h = 1 - v/6 + v^2/120 - v^3/5040 (the tail
// below v^4/9! < 2^-74.5, 1/128 unit) and cos h = 1 - v/2 + v^2/24 - v^3/720 (the tail
// below v^4/8! < 2^-71.3, 1/500 unit). Each Horner step adds at most 1.5 units; the
// steps after it shrink that by v: 1.6 units in all.
int64_t SinOverH(int64_t v) {
  int64_t p = InverseFactorial(7);
  p = InverseFactorial(5) - Mul(p, v);
  p = InverseFactorial(3) - Mul(p, v);
  return Q62One - Mul(p, v);
}

int64_t CosH(int64_t v) {
  int64_t p = InverseFactorial(6);
  p = InverseFactorial(4) - Mul(p, v);
  p = InverseFactorial(2) - Mul(p, v);
  return Q62One - Mul(p, v);
}

// sin a or cos a for 0 <= a < 1/128 (a times 2^bits, within aError units): relative
// precision kept by taking a's own top 64 bits for the sine. The cosine moves by at most
// a's error times 2^-7.
bool SmallAngle(Unsigned128 a, int bits, Unsigned128 aError, bool cosine, Estimate& e) {
  const int64_t a62 = static_cast<int64_t>(ShiftDown(a, bits - 62));
  const int64_t v = Mul(a62, a62);                          // within 2^-68 of a^2
  if (cosine) return FromWide(static_cast<Unsigned128>(CosH(v)), 62, ShiftDown(aError, bits - 55) + 2, false, e);
  const int shift = BitLength(a) > 64 ? BitLength(a) - 64 : 0;
  const uint64_t top = static_cast<uint64_t>(a >> shift);   // a * 2^-shift, below 1 unit short
  const Unsigned128 value = Unsigned128{top} * static_cast<uint64_t>(SinOverH(v));
  // top errs by (aError >> shift) + 2 units, times the polynomial (below 2^62 units of
  // value); the polynomial by 2 units of 2^-62, times top: below 8 top.
  const Unsigned128 error = (Unsigned128{(aError >> shift) + 2} << 62) + (Unsigned128{top} << 3);
  return FromWide(value, bits - shift + 62, error, false, e);
}

// sin a or cos a for 1/128 <= a < 0.79 (Q110, within aError units) from the table
// point c = j/64 and h = a - c: sin a = sin c cos h + cos c sin h, cos a = cos c cos h -
// sin c sin h. sin h errs by 2.02 units (Q62) plus h's error, cos h by 2: the sum by
// 4.3 units of 2^-62 (2^63 units of the Q125 sum) plus h's error (a's, at most).
bool TableAngle(Unsigned128 a, Unsigned128 aError, int j, bool cosine, Estimate& e) {
  const Signed128 h = static_cast<Signed128>(a) - (Signed128{j} << (AngleBits - 6));
  const int64_t h62 = static_cast<int64_t>(h >> (AngleBits - 62));
  const int64_t v = Mul(h62, h62);
  const int64_t sinH = Mul(SinOverH(v), h62), cosH = CosH(v);
  const int64_t s = static_cast<int64_t>(SinTable[j]), c = static_cast<int64_t>(CosTable[j]);
  const Signed128 sum = cosine ? Signed128{c} * cosH - Signed128{s} * sinH
                               : Signed128{s} * cosH + Signed128{c} * sinH;
  const Unsigned128 error = (Unsigned128{6} << 63) + (aError << (125 - AngleBits));
  return FromWide(static_cast<Unsigned128>(sum), 125, error, false, e);
}

// sin x or cos x from |x| = k pi/2 + r, |r| = a * 2^-bits within aError units.
bool Angle(Unsigned128 a, int bits, Unsigned128 aError, bool negative, int64_t k, bool cosine,
           bool xNegative, Estimate& e) {
  const int quadrant = static_cast<int>((k + (cosine ? 1 : 0)) & 3);
  const bool useCos = quadrant % 2 == 1;
  int j = 0;
  if (bits == AngleBits) j = static_cast<int>((a + (Unsigned128{1} << (AngleBits - 7))) >> (AngleBits - 6));
  if (j > 51) return false;
  if (!(j == 0 ? SmallAngle(a, bits, aError, useCos, e) : TableAngle(a, aError, j, useCos, e))) return false;
  e.Negative = (!useCos && negative) != (quadrant >= 2);
  if (!cosine && xNegative) e.Negative = !e.Negative;
  return true;
}

// Beyond 2^16: Payne and Hanek's reduction to 128 bits, r = S * 2^-K within 5 units of
// 2^-128 times 2^-K. Below 1/128 (K >= 7) the small-angle evaluation takes S * 2^-K as
// it is; otherwise r in Q110, truncated: within 2 units.
bool HugeAngle(const RealParts& x, bool cosine, Estimate& e) {
  const ReducedAngle r = ReduceAngle(x, 3);
  const Unsigned128 s = (Unsigned128{r.S.Words[1]} << 64) | r.S.Words[2];   // S in Q128
  if (r.K >= 7) return Angle(s, 128 + r.K, 5, r.Negative, r.Quadrant, cosine, x.Negative, e);
  return Angle(s >> (128 - AngleBits + r.K), AngleBits, 2, r.Negative, r.Quadrant, cosine, x.Negative, e);
}

// |x| = k pi/2 + r with k the integer nearest |x| 2/pi (in double: within 2^-36 of it)
// and r in Q110: pi/2 truncated to Q110 errs by below 1 unit, so r by below k units.
bool SinCosFast(const RealParts& x, bool cosine, Estimate& e) {
  if (x.Exponent + RealPrecision > FastAngleExponent) return HugeAngle(x, cosine, e);
  int64_t k = 0;
  const Signed128 r = ReduceQ110(x, k);
  const bool negative = r < 0;
  const Unsigned128 a = static_cast<Unsigned128>(negative ? -r : r);
  return Angle(a, AngleBits, static_cast<Unsigned128>(k), negative, k, cosine, x.Negative, e);
}

}  // namespace

Signed128 ReduceQ110(const RealParts& x, int64_t& k) {
  const Unsigned128 magnitude = Unsigned128{x.Significand} << (x.Exponent + AngleBits);
  k = static_cast<int64_t>(std::fabs(x.Value) * 0.6366197723675814 + 0.5);
  return static_cast<Signed128>(magnitude - HalfPiQ110 * static_cast<uint64_t>(k));
}

Unsigned128 Constant128(const uint64_t* words, int fraction) {
  const Unsigned128 top = (Unsigned128{words[0]} << 64) | words[1];      // 64 fraction bits
  const int shift = fraction - 64;
  return (top << shift) | (words[2] >> (64 - shift));
}

bool SinFast(const RealParts& x, Estimate& e) { return SinCosFast(x, false, e); }
bool CosFast(const RealParts& x, Estimate& e) { return SinCosFast(x, true, e); }

// ---- Exponential ------------------------------------------------------------------------

namespace {

constexpr int ExpBits = 119;   // |x| < 90 in Q119 fits 128 bits; x >= 2^-42 is exact
const Signed128 Ln2Over64Q119 = static_cast<Signed128>(Constant128(Ln2Words, ExpBits - 6));

// exp r for |r| < 0.00542 in Q62: 1 + r + ... + r^6/720, tail below 2^-65; the Horner
// steps add 1.6 units in all, r's own error (1 unit) 1.01 more: 3 units.
int64_t ExpSmall(int64_t r) {
  int64_t p = InverseFactorial(6);
  for (int n = 5; n >= 0; --n) p = InverseFactorial(n) + Mul(p, r);
  return p;
}

}  // namespace

// exp x = 2^(n/64) exp r, r = x - n ln2/64, n the integer nearest x 64/ln2 (in double,
// within 2^-39 of it: |r| < 0.00542). ln2/64 truncated to Q119 errs by below 1 unit, n
// times that by below 2^-106; r is then floored to Q62. The product with the table value
// 2^(j/64) (Q63, 1/2 unit) errs by 1/2 + 2 * 3 * 2 + 1 < 14 units of 2^-63.
bool ExpFast(const RealParts& x, Estimate& e) {
  const int64_t n = static_cast<int64_t>(x.Value * 92.33248261689366 + 16384.5) - 16384;   // floor
  Signed128 fixed = static_cast<Signed128>(Unsigned128{x.Significand} << (x.Exponent + ExpBits));
  if (x.Negative) fixed = -fixed;
  const int64_t r = static_cast<int64_t>((fixed - Ln2Over64Q119 * n) >> (ExpBits - 62));
  const int64_t expR = ExpSmall(r);
  const Unsigned128 product = Unsigned128{Exp2Table[n & 63]} * static_cast<uint64_t>(expR);
  e.Mantissa = static_cast<uint64_t>(product >> 62);
  e.Exponent = static_cast<int>(n >> 6) - 63;
  e.Error = 14;
  e.Negative = false;
  return true;
}

// ---- Natural logarithm ---------------------------------------------------------------

namespace {

constexpr int LnBits = 120;   // |ln x| < 90 in Q120
const Signed128 Ln2Q120 = static_cast<Signed128>(Constant128(Ln2Words, LnBits));

// ln(1+t)/t for |t| < 0.00558 (t in Q63) in Q62: 1 - t/2 + t^2/3 - ... + t^8/9, tail
// below 2^-70 relative; the Horner steps add 1.6 units.
int64_t LnOnePlusOverT(int64_t t) {
  int64_t q = Inverse(9);
  for (int n = 8; n >= 1; --n) q = Inverse(n) - Mul(q, t, 63);
  return q;
}

}  // namespace

// ln x = e ln2 - ln c + ln(1 + t) with m = x / 2^e in [sqrt(1/2), sqrt 2), c = C_j / 2^20
// near 1/m and t = m c - 1 exact. Near 1 (e = 0, c = 1) the result is t times the
// polynomial: relative error 1.6 units of 2^-62. Elsewhere the terms add in Q120:
// ln c from the table errs by 2^-64, e ln2 by 130 units, t times the polynomial by
// |t| 1.6 2^-62 < 2^-68 and a floor: below 1.07 * 2^-64 in all.
bool LnFast(const RealParts& x, Estimate& e) {
  int exponent = x.Exponent + RealPrecision - 1;
  int point = RealPrecision - 1;                              // m = significand / 2^point
  if (x.Significand > SqrtTwoSignificand) {                   // m > sqrt 2
    ++exponent;
    ++point;
  }
  const int j = static_cast<int>(((x.Significand >> (point - 8)) + 1) >> 1) - 128;
  const int64_t t = static_cast<int64_t>(x.Significand * static_cast<uint64_t>(LogInverse(j))) -
                    (int64_t{1} << (point + 20));             // t * 2^(point + 20)
  const int64_t t63 = t * (int64_t{1} << (43 - point));
  const Signed128 tq = Signed128{t63} * LnOnePlusOverT(t63); // ln(1 + t) in Q125
  if (exponent == 0 && j == 0) {
    const Unsigned128 magnitude = static_cast<Unsigned128>(tq < 0 ? -tq : tq);
    return FromWide(magnitude, 125, (magnitude >> 60) + 2, tq < 0, e);
  }
  const Signed128 sum = Ln2Q120 * exponent + (Signed128{LogTable[j - LogTableLow]} << (LnBits - 63)) +
                        (tq >> (125 - LnBits));
  const Unsigned128 magnitude = static_cast<Unsigned128>(sum < 0 ? -sum : sum);
  return FromWide(magnitude, LnBits, (Unsigned128{17} << 52) + 200, sum < 0, e);
}

// ---- Arctangent ----------------------------------------------------------------------

namespace {

// atan d / d for d^2 = w <= 2^-14 (Q62): 1 - w/3 + w^2/5 - w^3/7 + w^4/9, tail below
// 2^-75; the Horner steps add 1.6 units.
const Signed128 HalfPiQ125 = static_cast<Signed128>(Constant128(HalfPiWords, 125));

int64_t AtanOverD(int64_t w) {
  int64_t p = Inverse(9);
  p = Inverse(7) - Mul(p, w);
  p = Inverse(5) - Mul(p, w);
  p = Inverse(3) - Mul(p, w);
  return Q62One - Mul(p, w);
}

// atan z (Q64, z < 1, the reciprocal of |x| when above, floored) or pi/2 minus it.
bool ArcTanBelowOne(uint64_t z, bool above, bool negative, Estimate& e) {
  const int j = static_cast<int>(((z >> 57) + 1) >> 1);
  const uint64_t d63 = (uint64_t{1} << 63) + static_cast<uint64_t>((Unsigned128{z} * static_cast<uint64_t>(j)) >> 7);
  const Signed128 numerator = static_cast<Signed128>(z) - (Signed128{j} << 58);
  const Unsigned128 magnitude = static_cast<Unsigned128>(numerator < 0 ? -numerator : numerator);
  const uint64_t d = static_cast<uint64_t>((magnitude << 63) / d63);   // |atan argument| Q64
  const int64_t d62 = static_cast<int64_t>(d >> 2);
  const Unsigned128 part = Unsigned128{d} * static_cast<uint64_t>(AtanOverD(Mul(d62, d62)));   // Q126
  if (j == 0 && !above) return FromWide(part, 126, (part >> 59) + 4, negative, e);
  Signed128 sum = static_cast<Signed128>(Unsigned128{AtanTable[j]} << 62);   // Q125
  sum += numerator < 0 ? -static_cast<Signed128>(part >> 1) : static_cast<Signed128>(part >> 1);
  Unsigned128 error = (Unsigned128{1} << 61) * (above ? 9 : 5);
  if (above) {
    sum = HalfPiQ125 - sum;
    error += 2;
  }
  return FromWide(static_cast<Unsigned128>(sum), 125, error, negative, e);
}

}  // namespace

// atan z for z = |x| or 1/|x| (Q64, the reciprocal floored: 1 unit) below 1: atan c +
// atan d with c = j/64 nearest z and d = (z - c) / (1 + z c) (floored, within 1 + 2 units
// for the reciprocal), then pi/2 minus that for |x| > 1. Near 0 (j = 0) d = z and the
// result keeps z's relative precision. atan 1 = pi/4 from the constant (1 unit of 2^-64).
// Beyond 2^50, atan |x| = pi/2 - z within z^3/3 < 2^-150: pi/2 (Q63, below 1 unit short)
// minus z (Q63, floored: 1 unit).
bool ArcTanFast(const RealParts& x, Estimate& e) {
  const int exponent = x.Exponent + RealPrecision - 1;        // |x| in [2^e, 2^(e+1))
  const uint64_t halfPi63 = (HalfPiWords[0] << 63) | (HalfPiWords[1] >> 1);
  if (exponent > 50) {
    const uint64_t z = x.Exponent > 63 ? 0 : static_cast<uint64_t>((Unsigned128{1} << (63 - x.Exponent)) / x.Significand);
    e = {halfPi63 - z, -63, 2, x.Negative};
    return true;
  }
  if (exponent == 0 && x.Significand == (uint64_t{1} << (RealPrecision - 1))) {
    e = {halfPi63, -64, 1, x.Negative};                       // pi/4
    return true;
  }
  const bool above = exponent >= 0;
  const uint64_t z = above ? static_cast<uint64_t>((Unsigned128{1} << (64 - x.Exponent)) / x.Significand)
                           : x.Significand << (x.Exponent + 64);
  return ArcTanBelowOne(z, above, x.Negative, e);
}
