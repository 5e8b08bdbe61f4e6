// SPDX-License-Identifier: MIT
// Real: the number type of every computed value, with the precision and range of the
// original 6-byte real (40 significant bits, magnitudes from 2^-128 to below 2^127).
// A Real always holds a double whose value fits that format, or a signed infinity
// (overflow) or NaN (an operation without a value). Nothing traps.
#pragma once

#include <compare>
#include <cstdint>
#include <string_view>

struct Real {
  double Value = 0.0;

  friend constexpr bool operator==(Real a, Real b) { return a.Value == b.Value; }
  friend constexpr std::partial_ordering operator<=>(Real a, Real b) { return a.Value <=> b.Value; }
};

constexpr int RealPrecision = 40;       // significant bits
constexpr int RealMinExponent = -128;   // smallest magnitude: 2^-128
constexpr int RealMaxExponent = 127;    // magnitudes from 2^127 on overflow

// Rounds a double to the nearest Real (ties to even), flushing tiny results to 0 and
// turning too large ones into a signed infinity.
Real RoundToReal(double value);

// An integer of up to 32 bits converts exactly.
constexpr Real RealFromInt(int32_t n) { return Real{static_cast<double>(n)}; }

// Correctly rounded arithmetic.
Real operator+(Real a, Real b);
Real operator-(Real a, Real b);
Real operator*(Real a, Real b);
Real operator/(Real a, Real b);
constexpr Real operator-(Real a) { return Real{-a.Value}; }
Real Sqrt(Real a);

// Elementary functions, correctly rounded to the nearest Real like the operations above
// and independent of the C library (real_elementary.cpp).
Real Sin(Real a);
Real Cos(Real a);
Real ArcTan(Real a);
Real Ln(Real a);
Real Exp(Real a);

bool IsNaN(Real a);
bool IsInfinite(Real a);

// Converts a run of decimal digits, accumulating value * 10 + digit; fails as soon as
// value * 10 reaches 2^127. Any character other than a digit fails as well.
bool TextToReal(std::string_view digits, Real& result);

// Rounds to the nearest 32-bit integer, halves away from zero. False (and result
// untouched) for NaN, an infinity or a value outside the signed 32-bit range.
bool RoundToInt32(Real a, int32_t& result);
