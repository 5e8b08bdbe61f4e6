// SPDX-License-Identifier: MIT
// The quick evaluation of the elementary functions of a Real in
// double arithmetic (only the correctly rounded + - * / of IEEE 754, no fused
// multiply-add), with a proven relative error bound: true, with the Real set, when that
// bound decides the rounding, which is in all but a few cases in a thousand. Otherwise
// real_elementary.cpp goes on to the 64-bit fixed-point evaluation.
#pragma once

#include "platform/real.h"
#include "platform/real_decide.h"

// Sine and cosine for 2^-21 <= |x| < 2^16, the exponential for 2^-42 <= |x|, x in
// [-90, 89], the logarithm for positive x other than 1, the arctangent as below.
bool SinQuick(double x, Real& result);
bool CosQuick(double x, Real& result);
bool LnQuick(const RealParts& x, Real& result);
bool ExpQuick(double x, Real& result);
bool ArcTanQuick(double x, Real& result);   // 2^-21 <= |x| <= 2^50
