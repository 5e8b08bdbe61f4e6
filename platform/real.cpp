// Real arithmetic: each operation computes the double result together with the sign of
// its rounding error (exact by TwoSum or fma), so that the rounding to 40 bits is
// correct even at ties, where rounding the double result alone would round twice.
#include "platform/real.h"

#include <cmath>
#include <limits>

namespace {

constexpr double Infinity = std::numeric_limits<double>::infinity();
constexpr double NotANumber = std::numeric_limits<double>::quiet_NaN();

// Rounds value to RealPrecision bits. errorSign tells on which side of value the exact
// result lies (-1, 0 or +1); it matters only when value is exactly halfway between two
// Reals. Values are normal doubles here: every exact result of two Reals is far from
// the double subnormal range.
double RoundSignificand(double value, int errorSign) {
  if (value == 0.0 || !std::isfinite(value)) return value;
  int exponent = 0;
  double fraction = std::frexp(value, &exponent);           // 0.5 <= |fraction| < 1
  double scaled = std::ldexp(fraction, RealPrecision);      // 2^39 <= |scaled| < 2^40
  double whole = std::trunc(scaled);
  double rest = std::fabs(scaled - whole);                  // exact
  double away = whole + std::copysign(1.0, scaled);
  bool up;
  if (rest > 0.5) {
    up = true;
  } else if (rest < 0.5) {
    up = false;
  } else {
    int outward = (scaled > 0 ? errorSign : -errorSign);    // error pointing away from 0
    up = outward > 0 || (outward == 0 && std::fmod(whole, 2.0) != 0.0);
  }
  return std::ldexp(up ? away : whole, exponent - RealPrecision);
}

// Applies the range of Real to a value that already has 40 significant bits.
Real Ranged(double value) {
  double magnitude = std::fabs(value);
  if (std::isnan(value)) return Real{NotANumber};
  if (value == 0.0) return Real{0.0};                       // one zero, without a sign
  if (magnitude >= std::ldexp(1.0, RealMaxExponent)) return Real{std::copysign(Infinity, value)};
  if (magnitude < std::ldexp(1.0, RealMinExponent)) return Real{0.0};
  return Real{value};
}

int Sign(double d) { return (d > 0) - (d < 0); }

Real Rounded(double value, int errorSign) { return Ranged(RoundSignificand(value, errorSign)); }

}  // namespace

Real RoundToReal(double value) { return Rounded(value, 0); }

Real operator+(Real a, Real b) {
  double sum = a.Value + b.Value;
  if (!std::isfinite(sum)) return Ranged(sum);
  double bPart = sum - a.Value;                             // TwoSum: exact error of sum
  double error = (a.Value - (sum - bPart)) + (b.Value - bPart);
  return Rounded(sum, Sign(error));
}

Real operator-(Real a, Real b) { return a + -b; }

Real operator*(Real a, Real b) {
  double product = a.Value * b.Value;
  if (!std::isfinite(product) || product == 0.0) return Ranged(product);
  return Rounded(product, Sign(std::fma(a.Value, b.Value, -product)));
}

Real operator/(Real a, Real b) {
  double quotient = a.Value / b.Value;
  if (!std::isfinite(quotient) || quotient == 0.0) return Ranged(quotient);
  double remainder = std::fma(-quotient, b.Value, a.Value); // exact: a - quotient * b
  return Rounded(quotient, Sign(remainder) * Sign(b.Value));
}

Real Sqrt(Real a) {
  double root = std::sqrt(a.Value);
  if (!std::isfinite(root) || root == 0.0) return Ranged(root);
  return Rounded(root, Sign(std::fma(-root, root, a.Value)));
}

Real Sin(Real a) { return RoundToReal(std::sin(a.Value)); }
Real Cos(Real a) { return RoundToReal(std::cos(a.Value)); }
Real ArcTan(Real a) { return RoundToReal(std::atan(a.Value)); }
Real Ln(Real a) { return RoundToReal(std::log(a.Value)); }
Real Exp(Real a) { return RoundToReal(std::exp(a.Value)); }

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
