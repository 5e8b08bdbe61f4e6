// SPDX-License-Identifier: MIT
// The fourteen handlers of the function and operator tables. Those with a domain test
// return 0 and set StatusCode to stUndefined where the test fails. Values beyond the
// range of Real (an infinity, or NaN) are carried through without a test.
#include "common/globals.h"
#include "expr/tokens.h"

namespace {

constexpr Real Zero{};
constexpr Real One = RealFromInt(1);

// A function defined for positive x only: f(x), or 0 and stUndefined.
Real WherePositive(Real x, UnaryFunc f) {
  if (x > Zero) return f(x);
  StatusCode = stUndefined;
  return Zero;
}

}  // namespace

Real OpAdd(Real left, Real right) { return left + right; }
Real OpSub(Real left, Real right) { return left - right; }
Real OpMul(Real left, Real right) { return left * right; }

Real OpDiv(Real left, Real right) {
  StatusCode = stUndefined;
  Real result = Zero;
  if (right != Zero) {
    result = left / right;
    StatusCode = stOk;
  }
  return result;
}

Real FnSin(Real x) { return Sin(x); }
Real FnCos(Real x) { return Cos(x); }

// No test on the cosine: a cosine of exactly 0 gives an infinity.
Real FnTan(Real x) { return Sin(x) / Cos(x); }

Real FnCotan(Real x) {
  Real result = Zero;
  Real s = Sin(x);
  if (s != Zero) {
    result = Cos(x) / s;
  } else {
    StatusCode = stUndefined;
  }
  return result;
}

// arctan(x / sqrt(1 - x^2)): the arcsine on the open interval from -1 to 1.
Real FnAsin(Real x) {
  Real u = One - x * x;
  StatusCode = stUndefined;
  Real result = Zero;
  if (u > Zero) {
    result = ArcTan(x / Sqrt(u));
    StatusCode = stOk;
  }
  return result;
}

// arctan(sqrt(1 - x^2) / x): the arccosine for 0 < x < 1, the arccosine minus pi for
// -1 < x < 0.
Real FnAcos(Real x) {
  StatusCode = stUndefined;
  Real result = Zero;
  if (x != Zero) {
    Real u = One - x * x;
    if (u > Zero) {
      result = ArcTan(Sqrt(u) / x);
      StatusCode = stOk;
    }
  }
  return result;
}

Real FnAtan(Real x) { return ArcTan(x); }

Real FnLn(Real x) { return WherePositive(x, Ln); }

Real FnE(Real x) { return Exp(x); }

// 0 lies outside the domain, as for the logarithm.
Real FnSqrt(Real x) { return WherePositive(x, Sqrt); }
