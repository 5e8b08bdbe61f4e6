// SPDX-License-Identifier: MIT
// Sine, cosine, arctangent, natural logarithm and exponential of a Real, correctly
// rounded to the nearest Real (ties to even) without the C library: the special cases
// here, then the quick double evaluation (real_quick.cpp), the
// 64-bit fixed-point one (real_fast.cpp) where that cannot decide the rounding and,
// only where its error bound too straddles a rounding boundary, the multi-word series
// (real_slow.cpp), with more words if even that cannot decide.
#include <cmath>
#include <limits>

#include "platform/real.h"
#include "platform/real_decide.h"
#include "platform/real_fast.h"
#include "platform/real_quick.h"
#include "platform/real_slow.h"
#include "platform/real_tables.h"

namespace {

constexpr double Infinity = std::numeric_limits<double>::infinity();
constexpr double NotANumber = std::numeric_limits<double>::quiet_NaN();
constexpr int FirstWords = 6;                    // 320 fraction bits
constexpr int LastWords = WideMaxWords;          // 704 fraction bits
constexpr double QuickAngleLimit = 0x1p16;

using FastFunction = bool (*)(const RealParts& x, Estimate& estimate);
using SlowFunction = WideEstimate (*)(const RealParts& x, int count);

// The result after the quick evaluation could not decide: the fast estimate when it
// decides, else the slow one at growing precision. An undecided last estimate (a result
// within 2^-690 of a halfway point, which no Real is known to have) gives its own
// nearest Real.
Real Refine(const RealParts& x, FastFunction fast, SlowFunction slow) {
  Estimate estimate;
  Real result;
  if (fast(x, estimate) && DecideRounding(estimate, result)) return result;
  WideEstimate wide = slow(x, FirstWords);
  if (DecideRounding(wide, FirstWords, result)) return result;
  wide = slow(x, LastWords);
  if (DecideRounding(wide, LastWords, result)) return result;
  return NearestToEstimate(wide, LastWords);
}

WideEstimate SinSlow(const RealParts& x, int count) { return SinCosSlow(x, false, count); }
WideEstimate CosSlow(const RealParts& x, int count) { return SinCosSlow(x, true, count); }

// Below 2^-21 in magnitude, sin x and atan x differ from x by less than x * 2^-43 and
// cos x from 1 by less than 2^-43: all round to x or 1 (the halfway points nearest lie
// x * 2^-41 and 2^-41 away).
bool Tiny(Real a) { return std::fabs(a.Value) < 0x1p-21; }

}  // namespace

Real Sin(Real a) {
  if (!std::isfinite(a.Value)) return Real{NotANumber};
  if (Tiny(a)) return RoundToReal(a.Value);                 // sin 0 = 0, without a sign
  Real result;
  if (std::fabs(a.Value) < QuickAngleLimit && SinQuick(a.Value, result)) return result;
  return Refine(SplitReal(a), SinFast, SinSlow);
}

Real Cos(Real a) {
  if (!std::isfinite(a.Value)) return Real{NotANumber};
  if (Tiny(a)) return RealFromInt(1);
  Real result;
  if (std::fabs(a.Value) < QuickAngleLimit && CosQuick(a.Value, result)) return result;
  return Refine(SplitReal(a), CosFast, CosSlow);
}

// atan of an infinity is pi/2 rounded, as for any argument beyond 2^45.
Real ArcTan(Real a) {
  if (std::isnan(a.Value)) return a;
  if (Tiny(a)) return RoundToReal(a.Value);
  if (std::isinf(a.Value)) a = Real{std::copysign(0x1p100, a.Value)};
  Real result;
  if (std::fabs(a.Value) <= 0x1p50 && ArcTanQuick(a.Value, result)) return result;
  return Refine(SplitReal(a), ArcTanFast, ArcTanSlow);
}

Real Ln(Real a) {
  if (std::isnan(a.Value) || a.Value < 0) return Real{NotANumber};
  if (a.Value == 0) return Real{-Infinity};
  if (std::isinf(a.Value)) return a;
  if (a.Value == 1) return Real{0.0};
  const RealParts x = SplitReal(a);
  Real result;
  return LnQuick(x, result) ? result : Refine(x, LnFast, LnSlow);
}

// Beyond 89, exp x exceeds 2^128; below -90 it is under 2^-129. Within 2^-42 of 0 it
// lies within 2^-41.9 of 1, nearer 1 than any halfway point (1 - 2^-41, 1 + 2^-40).
Real Exp(Real a) {
  if (std::isnan(a.Value)) return a;
  if (a.Value > 89) return Real{Infinity};
  if (a.Value < -90) return Real{0.0};
  if (std::fabs(a.Value) < 0x1p-42) return RealFromInt(1);
  Real result;
  return ExpQuick(a.Value, result) ? result : Refine(SplitReal(a), ExpFast, ExpSlow);
}
