// Ziv's rounding test: both ends of the error interval are rounded to 40 bits; when they
// agree (and neither is exactly halfway between two Reals) every value between them,
// the exact result included, rounds to that Real.
#include "platform/real_decide.h"

#include <bit>
#include <cmath>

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

Real Assemble(const Rounded& r, int scale, bool negative) {
  const double magnitude = std::ldexp(static_cast<double>(r.Significand), r.Exponent + scale);
  return RoundToReal(negative ? -magnitude : magnitude);   // exact; applies the range
}

}  // namespace

RealParts SplitReal(Real a) {
  const uint64_t bits = std::bit_cast<uint64_t>(a.Value);
  const int biased = static_cast<int>((bits >> 52) & 0x7FF);
  RealParts p;
  p.Significand = ((bits & ((uint64_t{1} << 52) - 1)) | (uint64_t{1} << 52)) >> (53 - RealPrecision);
  p.Exponent = biased - 1075 + (53 - RealPrecision);
  p.Negative = (bits >> 63) != 0;
  return p;
}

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
