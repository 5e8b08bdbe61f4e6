// SPDX-License-Identifier: MIT
// What a valid Real is: NaN, a signed infinity, zero, or a double of at most 40
// significant bits with a magnitude from 2^-128 to below 2^127.
#pragma once

#include <cmath>

#include "platform/real.h"

inline bool IsValidReal(Real r) {
  const double v = r.Value;
  if (std::isnan(v) || std::isinf(v) || v == 0.0) return true;
  const double magnitude = std::fabs(v);
  if (magnitude < std::ldexp(1.0, RealMinExponent)) return false;
  if (magnitude >= std::ldexp(1.0, RealMaxExponent)) return false;
  int exponent = 0;
  const double significand = std::ldexp(std::frexp(magnitude, &exponent), RealPrecision);
  return significand == std::floor(significand);
}
