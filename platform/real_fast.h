// The fast evaluation of the elementary functions of Real in 64-bit fixed point with
// tables, each giving an estimate with a proven error bound (false where it does not
// apply). real_elementary.cpp decides the rounding from it or falls back to real_slow.
#pragma once

#include "platform/real_decide.h"

bool SinFast(const RealParts& x, Estimate& estimate);
bool CosFast(const RealParts& x, Estimate& estimate);
bool ArcTanFast(const RealParts& x, Estimate& estimate);
bool LnFast(const RealParts& x, Estimate& estimate);
bool ExpFast(const RealParts& x, Estimate& estimate);
