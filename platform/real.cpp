// SPDX-License-Identifier: MIT
// Real arithmetic: each operation rounds its double result to 40 bits by integer
// operations on the double's 13 lowest significand bits. Only when those bits lie exactly
// halfway between two Reals does the rounding need the sign of the operation's own
// rounding error, and only then is it computed (exact, by TwoSum or fma): rounding the
// double result alone would round twice there.
#include "platform/real.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/bits.h"

namespace {

constexpr double Infinity = std::numeric_limits<double>::infinity();
constexpr double NotANumber = std::numeric_limits<double>::quiet_NaN();

// The bits of a double that a Real drops: the 53 - 40 lowest of its significand.
constexpr int DroppedBits = 53 - RealPrecision;
constexpr uint64_t KeptUnit = uint64_t{1} << DroppedBits;   // one unit of the 40th bit
constexpr uint64_t DroppedMask = KeptUnit - 1;
constexpr uint64_t Halfway = KeptUnit >> 1;                 // dropped bits of a tie
constexpr uint64_t ExponentMask = 0x7FF0'0000'0000'0000;
constexpr uint64_t SignBit = uint64_t{1} << 63;

constexpr double Overflow = 0x1p127;                         // 2^RealMaxExponent
constexpr double Smallest = 0x1p-128;                        // 2^RealMinExponent
static_assert(RealMaxExponent == 127 && RealMinExponent == -128);

// True when value lies exactly halfway between two Reals: only then does the direction
// of the operation's error decide the rounding.
bool AtHalfway(double value) {
  return (BitCast<uint64_t>(value) & DroppedMask) == Halfway;
}

// Rounds value to RealPrecision bits, to nearest. errorSign tells on which side of
// value the exact result lies (-1, 0 or +1); it is read only at a tie, where 0 rounds
// to even. The double's bits are sign and magnitude, so adding one unit of the 40th bit
// rounds away from zero, a carry into the exponent included. A subnormal is rounded at
// the same bit; it is far below the range of Real and flushed to 0 by Ranged anyway.
double RoundSignificand(double value, int errorSign) {
  const uint64_t bits = BitCast<uint64_t>(value);
  if ((bits & ExponentMask) == ExponentMask) return value;   // infinity or NaN
  const uint64_t dropped = bits & DroppedMask;
  const uint64_t kept = bits - dropped;
  bool up = dropped > Halfway;
  if (dropped == Halfway) {
    const int outward = (bits & SignBit) ? -errorSign : errorSign;   // away from 0
    up = outward > 0 || (outward == 0 && (kept & KeptUnit) != 0);
  }
  return BitCast<double>(up ? kept + KeptUnit : kept);
}

// Applies the range of Real to a value that already has 40 significant bits.
Real Ranged(double value) {
  const double magnitude = std::fabs(value);
  if (std::isnan(value)) return Real{NotANumber};
  if (magnitude >= Overflow) return Real{std::copysign(Infinity, value)};
  if (magnitude < Smallest) return Real{0.0};               // one zero, without a sign
  return Real{value};
}

int Sign(double d) { return (d > 0) - (d < 0); }

Real Rounded(double value, int errorSign) { return Ranged(RoundSignificand(value, errorSign)); }

// The signs of the exact errors of the operations, wanted at ties only.
int SumError(double a, double b, double sum) {
  const double bPart = sum - a;                             // TwoSum: exact error of sum
  return Sign((a - (sum - bPart)) + (b - bPart));
}

int ProductError(double a, double b, double product) { return Sign(std::fma(a, b, -product)); }

int QuotientError(double a, double b, double quotient) {
  const double remainder = std::fma(-quotient, b, a);       // exact: a - quotient * b
  return Sign(remainder) * Sign(b);
}

int RootError(double a, double root) { return Sign(std::fma(-root, root, a)); }

}  // namespace

Real RoundToReal(double value) { return Rounded(value, 0); }

Real operator+(Real a, Real b) {
  const double sum = a.Value + b.Value;
  if (!std::isfinite(sum)) return Ranged(sum);
  return Rounded(sum, AtHalfway(sum) ? SumError(a.Value, b.Value, sum) : 0);
}

Real operator-(Real a, Real b) { return a + -b; }

Real operator*(Real a, Real b) {
  const double product = a.Value * b.Value;
  if (!std::isfinite(product) || product == 0.0) return Ranged(product);
  return Rounded(product, AtHalfway(product) ? ProductError(a.Value, b.Value, product) : 0);
}

Real operator/(Real a, Real b) {
  const double quotient = a.Value / b.Value;
  if (!std::isfinite(quotient) || quotient == 0.0) return Ranged(quotient);
  return Rounded(quotient, AtHalfway(quotient) ? QuotientError(a.Value, b.Value, quotient) : 0);
}

Real Sqrt(Real a) {
  const double root = std::sqrt(a.Value);
  if (!std::isfinite(root) || root == 0.0) return Ranged(root);
  return Rounded(root, AtHalfway(root) ? RootError(a.Value, root) : 0);
}

bool IsNaN(Real a) { return std::isnan(a.Value); }
bool IsInfinite(Real a) { return std::isinf(a.Value); }

bool TextToReal(std::string_view digits, Real& result) {
  const Real ten = RealFromInt(10);
  Real value{};
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    Real shifted = value * ten;
    if (IsInfinite(shifted)) return false;                  // reached 2^127
    value = shifted + RealFromInt(c - '0');
    if (IsInfinite(value)) return false;
  }
  result = value;
  return true;
}

bool RoundToInt32(Real a, int32_t& result) {
  if (!std::isfinite(a.Value)) return false;
  double rounded = std::round(a.Value);                     // halves away from zero
  if (rounded < -2147483648.0 || rounded > 2147483647.0) return false;
  result = static_cast<int32_t>(rounded);
  return true;
}
