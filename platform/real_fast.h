// SPDX-License-Identifier: MIT
// The fast evaluation of the elementary functions of Real in 64-bit fixed point with
// tables, each giving an estimate with a proven error bound (false where it does not
// apply). real_elementary.cpp decides the rounding from it or falls back to real_slow.
#pragma once

#include "platform/real_decide.h"
#include "platform/real_wide.h"

// The first 128 bits of a multi-word constant below 2^127 (integer word, then fraction),
// as a fixed-point number with `fraction` fraction bits, truncated (below 1 unit short).
Unsigned128 Constant128(const uint64_t* words, int fraction);

// The reduced argument of the sine and cosine for |x| below 2^16: |x| - k pi/2 in Q110
// (within k units), k the integer nearest |x| 2/pi.
constexpr int AngleBits = 110;
constexpr int FastAngleExponent = 16;   // k pi/2 below 2^126 in Q110
Signed128 ReduceQ110(const RealParts& x, int64_t& k);

bool SinFast(const RealParts& x, Estimate& estimate);
bool CosFast(const RealParts& x, Estimate& estimate);
bool ArcTanFast(const RealParts& x, Estimate& estimate);
bool LnFast(const RealParts& x, Estimate& estimate);
bool ExpFast(const RealParts& x, Estimate& estimate);
