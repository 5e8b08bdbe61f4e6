// SPDX-License-Identifier: MIT
// Ziv's rounding test: both ends of the error interval are rounded to 40 bits; when they
// agree (and neither is exactly halfway between two Reals) every value between them,
// the exact result included, rounds to that Real.
#include "platform/real_decide.h"

#include <bit>

#include "platform/bits.h"

namespace {

constexpr int DroppedBits = 64 - RealPrecision;                   // of a 64-bit mantissa
constexpr uint64_t DroppedMask = (uint64_t{1} << DroppedBits) - 1;
constexpr uint64_t Halfway = uint64_t{1} << (DroppedBits - 1);
constexpr uint64_t Carried = uint64_t{1} << RealPrecision;

struct Rounded {
  uint64_t Significand = 0;
  int Exponent = 0;
  friend bool operator==(Rounded, Rounded) = default;
};

// Rounds a normalised 64-bit mantissa (top bit set) to 40 bits; restZero tells whether
// bits below it are all zero. False at an exact tie.
bool RoundNormalised(uint64_t top, bool restZero, int exponent, Rounded& r) {
  const uint64_t dropped = top & DroppedMask;
  if (dropped == Halfway && restZero) return false;
  r.Significand = (top >> DroppedBits) + (dropped >= Halfway ? 1 : 0);
  r.Exponent = exponent + DroppedBits;
  if (r.Significand == Carried) {
    r.Significand >>= 1;
    ++r.Exponent;
  }
  return true;
}

bool Round64(uint64_t value, int exponent, Rounded& r) {
  if (value == 0) return false;
  const int zeros = std::countl_zero(value);
  return RoundNormalised(value << zeros, true, exponent - zeros, r);
}

bool RoundWide(const Wide& value, int count, Rounded& r) {
  const int zeros = WideLeadingZeros(value, count);
  if (zeros == 64 * count) return false;
  const Wide t = WideShiftLeft(value, zeros, count);
  bool restZero = true;
  for (int i = 1; i < count; ++i) restZero = restZero && t.Words[i] == 0;
  return RoundNormalised(t.Words[0], restZero, -zeros, r);
}

// The Real of +-significand * 2^exponent, 40 bits exactly: a signed infinity from 2^127
// on, 0 below 2^-128. Built from the double's fields, without a rounding.
Real Assemble(const Rounded& r, int scale, bool negative) {
  const int top = r.Exponent + scale + RealPrecision - 1;   // magnitude in [2^top, 2^(top+1))
  if (top < RealMinExponent) return Real{0.0};
  const uint64_t sign = negative ? uint64_t{1} << 63 : 0;
  if (top >= RealMaxExponent) return Real{BitCast<double>(sign | 0x7FF0'0000'0000'0000)};
  const uint64_t fraction = (r.Significand << (53 - RealPrecision)) & ((uint64_t{1} << 52) - 1);
  return Real{BitCast<double>(sign | (static_cast<uint64_t>(top + 1023) << 52) | fraction)};
}

}  // namespace

bool DecideRounding(const Estimate& e, Real& result) {
  if (e.Error >= e.Mantissa || e.Mantissa + e.Error < e.Mantissa) return false;
  Rounded low, high;
  if (!Round64(e.Mantissa - e.Error, e.Exponent, low)) return false;
  if (!Round64(e.Mantissa + e.Error, e.Exponent, high)) return false;
  if (!(low == high)) return false;
  result = Assemble(low, 0, e.Negative);
  return true;
}

bool DecideRounding(const WideEstimate& e, int count, Real& result) {
  const Wide low = WideSubUlps(e.Value, e.Error, count);
  if (WideIsNegative(low)) return false;
  Rounded a, b;
  if (!RoundWide(low, count, a) || !RoundWide(WideAddUlps(e.Value, e.Error, count), count, b)) {
    return false;
  }
  if (!(a == b)) return false;
  result = Assemble(a, e.Scale, e.Negative);
  return true;
}

Real NearestToEstimate(const WideEstimate& e, int count) {
  Rounded r;
  if (!RoundWide(e.Value, count, r)) return Real{0.0};
  return Assemble(r, e.Scale, e.Negative);
}
