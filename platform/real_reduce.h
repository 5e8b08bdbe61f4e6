// SPDX-License-Identifier: MIT
// Argument reduction of the sine and cosine: |x| = (Quadrant + f) * pi/2 with
// |f| <= 1/2, exact for every Real up to 2^127 (Payne and Hanek's method: the Real's
// 40-bit significand times enough bits of 2/pi).
#pragma once

#include "platform/real_decide.h"
#include "platform/real_wide.h"

// The reduced argument r = f * pi/2 = (Negative ? -1 : 1) * S * 2^-K, S in [pi/8, 1),
// within Error units of the last word of S.
struct ReducedAngle {
  Wide S;
  int K = 0;
  uint64_t Error = 0;
  int Quadrant = 0;   // modulo 4
  bool Negative = false;
};

ReducedAngle ReduceAngle(const RealParts& x, int count);
