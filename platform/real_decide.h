// SPDX-License-Identifier: MIT
// The rounding test of the elementary functions of Real (Ziv's test): an approximation
// with a proven error bound decides the correctly rounded Real only when every value
// within the bound rounds to the same Real. Otherwise the caller computes again with
// more precision.
#pragma once

#include <bit>
#include <cstdint>

#include "platform/bits.h"
#include "platform/real.h"
#include "platform/real_wide.h"

// A finite nonzero Real split into sign, 40-bit significand and exponent:
// value = (Negative ? -1 : 1) * Significand * 2^Exponent, 2^39 <= Significand < 2^40.
struct RealParts {
  uint64_t Significand = 0;
  int Exponent = 0;
  bool Negative = false;
  double Value = 0.0;   // the Real itself
};

inline RealParts SplitReal(Real a) {
  const uint64_t bits = BitCast<uint64_t>(a.Value);
  const int biased = static_cast<int>((bits >> 52) & 0x7FF);
  RealParts p;
  p.Significand = ((bits & ((uint64_t{1} << 52) - 1)) | (uint64_t{1} << 52)) >> (53 - RealPrecision);
  p.Exponent = biased - 1075 + (53 - RealPrecision);
  p.Negative = (bits >> 63) != 0;
  p.Value = a.Value;
  return p;
}

// (Negative ? -1 : 1) * Mantissa * 2^Exponent, within Error units of Mantissa.
struct Estimate {
  uint64_t Mantissa = 0;
  int Exponent = 0;
  uint64_t Error = 0;
  bool Negative = false;
};

// (Negative ? -1 : 1) * Value * 2^Scale, Value non-negative, within Error units of the
// last of the Wide's words.
struct WideEstimate {
  Wide Value;
  int Scale = 0;
  uint64_t Error = 0;
  bool Negative = false;
};

// True, with result set, when the estimate decides the rounding to nearest.
bool DecideRounding(const Estimate& estimate, Real& result);
bool DecideRounding(const WideEstimate& estimate, int count, Real& result);
// The Real nearest the estimate's own value, whatever its error.
Real NearestToEstimate(const WideEstimate& estimate, int count);
