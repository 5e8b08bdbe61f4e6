// SPDX-License-Identifier: MIT
// The slow evaluation of the elementary functions of Real: series summed in multi-word
// fixed point with `count` words (64 * (count - 1) fraction bits), each result with a
// proven bound on its error. Arguments are finite, nonzero and already past the
// special cases of real_elementary.cpp.
#pragma once

#include "platform/real_decide.h"

WideEstimate SinCosSlow(const RealParts& x, bool cosine, int count);
WideEstimate ArcTanSlow(const RealParts& x, int count);
WideEstimate LnSlow(const RealParts& x, int count);
WideEstimate ExpSlow(const RealParts& x, int count);
