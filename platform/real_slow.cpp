// SPDX-License-Identifier: MIT
// Slow evaluations by Taylor and Euler series in multi-word fixed point. Every value is
// held as S * 2^-K with S of order 1, so that tiny arguments and results keep their
// relative precision. The bounds count ulps of the last word: each truncating product
// or quotient adds less than one, and each series term is bounded below (the terms
// shrink at least twofold, so the error a term carries stays below a small constant).
#include "platform/real_slow.h"

#include <cmath>
#include <cstdlib>

#include "platform/real_reduce.h"
#include "platform/real_tables.h"

namespace {

Wide One(int count) { return WideFromInteger(1, count); }

// Sum of (-1)^n u^n / (2n + odd)! for u < 1: the cosine (odd 0) or sine over its
// argument (odd 1) of sqrt(u). A term errs by at most 4 + uError ulps (its predecessor's
// error, at least halved, plus two truncations and u's error), so the sum by at most
// (terms + 1) * (4 + uError).
Wide TrigSeries(const Wide& u, int odd, int count, uint64_t uError, uint64_t& error) {
  Wide term = One(count), plus = term, minus;
  uint64_t terms = 0;
  for (uint64_t n = 1; !WideIsZero(term, count); ++n, ++terms) {
    term = WideDivSmall(WideMul(term, u, count), (2 * n + odd - 1) * (2 * n + odd), count);
    if (n % 2 == 1) minus = WideAdd(minus, term, count);
    else plus = WideAdd(plus, term, count);
  }
  error = (terms + 2) * (4 + uError);
  return WideSub(plus, minus, count);
}

// S * S * 2^-2K and its error, for S below 1 within sError ulps.
Wide Squared(const Wide& s, int k, int count, uint64_t sError, uint64_t& error) {
  error = 2 * sError + 2;
  if (2 * k >= 64 * count) return Wide{};
  return WideShiftRight(WideMul(s, s, count), 2 * k, count);
}

// |ln m| * 2^k for m near 1, numerator = |m - 1| exact: 2 s * sum of w^n / (2n+1) with
// s = numerator * 2^k / (m + 1) (one division, 1 ulp) and w = s^2 2^-2k < 0.03.
Wide LnNearOne(const Wide& m, const Wide& numerator, int count, int& k, uint64_t& error) {
  if (WideIsZero(numerator, count)) {
    k = 0;
    error = 0;
    return Wide{};
  }
  k = WideLeadingZeros(numerator, count) - 64;              // numerator * 2^k in [1/2, 1)
  const Wide s = WideDiv(WideShiftLeft(numerator, k, count), WideAdd(m, One(count), count), count);
  uint64_t wError = 0;
  const Wide w = Squared(s, k, count, 1, wError);
  Wide power = One(count), sum = power;
  uint64_t terms = 0;
  for (uint64_t n = 1; !WideIsZero(power, count); ++n, ++terms) {
    power = WideMul(power, w, count);
    sum = WideAdd(sum, WideDivSmall(power, 2 * n + 1, count), count);
  }
  error = 2 * (3 * (terms + 2) + 2 * wError + 3);
  return WideShiftLeft(WideMul(s, sum, count), 1, count);
}

}  // namespace

// sin|x| by quadrant: sin r, cos r, -sin r, -cos r; the cosine is a quadrant ahead.
WideEstimate SinCosSlow(const RealParts& x, bool cosine, int count) {
  const ReducedAngle a = ReduceAngle(x, count);
  const int quadrant = (a.Quadrant + (cosine ? 1 : 0)) & 3;
  uint64_t uError = 0, seriesError = 0;
  const Wide u = Squared(a.S, a.K, count, a.Error, uError);
  WideEstimate e;
  if (quadrant % 2 == 0) {   // sin r = S * (sin r / r) * 2^-K
    e.Value = WideMul(a.S, TrigSeries(u, 1, count, uError, seriesError), count);
    e.Scale = -a.K;
    e.Error = a.Error + seriesError + 1;
    e.Negative = a.Negative;
  } else {
    e.Value = TrigSeries(u, 0, count, uError, seriesError);
    e.Error = seriesError;
  }
  if (quadrant >= 2) e.Negative = !e.Negative;
  if (!cosine && x.Negative) e.Negative = !e.Negative;
  return e;
}

// exp x = 2^k exp r with r = x - k ln 2, |r| < 0.35: sum of r^n / n!, alternating for
// r < 0. ln 2 is truncated to the word count, so r errs by at most |k| ulps (k ln 2) and
// exp r by 2|k| more; a term errs by at most 4 ulps more than a third of its
// predecessor's error.
WideEstimate ExpSlow(const RealParts& x, int count) {
  const double value = std::ldexp(x.Negative ? -1.0 : 1.0, x.Exponent) * static_cast<double>(x.Significand);
  const long k = std::lround(value * 1.4426950408889634);
  Wide xw = WideFromScaled(x.Significand, x.Exponent, count);
  if (x.Negative) xw = WideNegate(xw, count);
  Wide kLn2 = WideMulSmall(WideFromConstant(Ln2Words, count), static_cast<uint64_t>(std::labs(k)), count);
  if (k < 0) kLn2 = WideNegate(kLn2, count);
  const Wide r = WideSub(xw, kLn2, count);
  const bool alternating = WideIsNegative(r);
  const Wide a = WideAbs(r, count);
  Wide term = One(count), plus = term, minus;
  uint64_t terms = 0;
  for (uint64_t n = 1; !WideIsZero(term, count); ++n, ++terms) {
    term = WideDivSmall(WideMul(term, a, count), n, count);
    if (alternating && n % 2 == 1) minus = WideAdd(minus, term, count);
    else plus = WideAdd(plus, term, count);
  }
  WideEstimate e;
  e.Value = WideSub(plus, minus, count);
  e.Scale = static_cast<int>(k);
  e.Error = 4 * static_cast<uint64_t>(std::labs(k)) + 6 * (terms + 2);
  return e;
}

// ln x = e ln 2 + ln m with m in [sqrt(1/2), sqrt(2)), ln m = 2 atanh u, u = (m-1)/(m+1)
// (LnNearOne: a term errs by at most 2 ulps plus a small share of w's error); e ln 2 errs
// by |e| ulps. With e = 0 the result keeps its relative precision as ln m * 2^-k.
WideEstimate LnSlow(const RealParts& x, int count) {
  int e = x.Exponent + RealPrecision - 1;
  int point = RealPrecision - 1;                             // m = significand / 2^point
  if (x.Significand > SqrtTwoSignificand) {                   // m > sqrt 2
    ++e;
    ++point;
  }
  const Wide m = WideFromScaled(x.Significand, -point, count);
  Wide numerator = WideSub(m, One(count), count);
  const bool below = WideIsNegative(numerator);
  numerator = WideAbs(numerator, count);
  int k = 0;
  uint64_t lnMError = 0;
  const Wide lnM = LnNearOne(m, numerator, count, k, lnMError);   // ln m * 2^k
  WideEstimate r;
  if (e == 0) {
    r.Value = lnM;
    r.Scale = -k;
    r.Error = lnMError;
    r.Negative = below;
    return r;
  }
  Wide total = WideMulSmall(WideFromConstant(Ln2Words, count), static_cast<uint64_t>(std::abs(e)), count);
  if (e < 0) total = WideNegate(total, count);
  Wide part = WideShiftRight(lnM, k, count);
  total = below ? WideSub(total, part, count) : WideAdd(total, part, count);
  r.Negative = WideIsNegative(total);
  r.Value = WideAbs(total, count);
  r.Error = static_cast<uint64_t>(std::abs(e)) + lnMError + 1;
  return r;
}

namespace {

// Sum of a_n y^n for y <= 1/2, a_0 = 1, a_n = a_(n-1) * 2n / (2n+1): a term errs by at
// most 6 ulps plus y's share (its predecessor's error halved, three truncations).
Wide EulerSeries(const Wide& y, int count, uint64_t yError, uint64_t& error) {
  Wide term = One(count), sum = term;
  uint64_t terms = 0;
  for (uint64_t n = 1; !WideIsZero(term, count); ++n, ++terms) {
    term = WideDivSmall(WideMulSmall(WideMul(term, y, count), 2 * n, count), 2 * n + 1, count);
    sum = WideAdd(sum, term, count);
  }
  error = 8 * (terms + 2) + 8 * yError;
  return sum;
}

// atan z * (1 + z^2) / z for z = s * 2^-k, s in [1, 2] within sError ulps, z <= 1, and
// z / (1 + z^2) = a * 2^-k: Euler's series z / (1 + z^2) times the sum of a_n y^n,
// y = z^2 / (1 + z^2).
Wide ArcTanOfScaled(const Wide& s, int k, int count, uint64_t sError, Wide& a, uint64_t& error) {
  const Wide zz = WideShiftRight(WideMul(s, s, count), 2 * k, count);
  const uint64_t zzError = 4 * sError + 2;
  const Wide d = WideAdd(One(count), zz, count);
  a = WideDiv(s, d, count);
  uint64_t sumError = 0;
  const Wide sum = EulerSeries(WideDiv(zz, d, count), count, 2 * zzError + 1, sumError);
  error = 2 * (sError + 2 * zzError + 1) + 2 * sumError + 1;   // of a times the sum
  return sum;
}

}  // namespace

// atan |x| for |x| <= 1 as s * 2^-k with s = |x| / 2^e in [1, 2); pi/2 - atan(1/|x|)
// beyond, 1/|x| = (2^40 / m) * 2^-(e+1) (one division: 1 ulp).
WideEstimate ArcTanSlow(const RealParts& x, int count) {
  const int e = x.Exponent + RealPrecision - 1;              // |x| in [2^e, 2^(e+1))
  const bool above = e > 0 || (e == 0 && x.Significand > (uint64_t{1} << (RealPrecision - 1)));
  Wide s = WideFromScaled(x.Significand, 1 - RealPrecision, count);
  int k = -e;
  if (above) {
    s = WideDivSmall(WideFromInteger(uint64_t{1} << RealPrecision, count), x.Significand, count);
    k = e + 1;
  }
  Wide a;
  WideEstimate r;
  const Wide sum = ArcTanOfScaled(s, k, count, above ? 1 : 0, a, r.Error);
  r.Value = WideMul(a, sum, count);
  r.Negative = x.Negative;
  if (!above) {
    r.Scale = -k;
    return r;
  }
  r.Value = WideSub(WideFromConstant(HalfPiWords, count), WideShiftRight(r.Value, k, count), count);
  r.Error += 2;
  return r;
}
