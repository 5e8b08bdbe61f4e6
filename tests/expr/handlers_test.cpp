// SPDX-License-Identifier: MIT
// The fourteen handlers: their values at the listed points, what each writes to
// StatusCode on success and on failure, and values beyond the range of Real.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "common/globals.h"
#include "expr/tokens.h"

namespace {

constexpr double Exact = 0.0;
constexpr double About = 1e-6;   // the listed values carry six decimals

struct UnaryCase {
  const char* Name;
  UnaryFunc F;
  double X;
  double Value;
  double Tolerance;
  uint8_t StatusAfter;   // StatusCode at stOk before the call
};

TEST(ExprHandlers, UnaryValuesAndStatus) {
  const UnaryCase cases[] = {
      {"asin", FnAsin, 0.5, 0.523599, About, stOk},
      {"asin", FnAsin, 0, 0, Exact, stOk},
      {"asin", FnAsin, 1, 0, Exact, stUndefined},
      {"asin", FnAsin, -1, 0, Exact, stUndefined},
      {"asin", FnAsin, 2, 0, Exact, stUndefined},
      {"acos", FnAcos, 0.5, 1.047198, About, stOk},
      {"acos", FnAcos, -0.5, -1.047198, About, stOk},
      {"acos", FnAcos, 0, 0, Exact, stUndefined},
      {"acos", FnAcos, 1, 0, Exact, stUndefined},
      {"acos", FnAcos, -1, 0, Exact, stUndefined},
      {"acos", FnAcos, 3, 0, Exact, stUndefined},
      {"ln", FnLn, 1, 0, Exact, stOk},
      {"ln", FnLn, 0, 0, Exact, stUndefined},
      {"ln", FnLn, -1, 0, Exact, stUndefined},
      {"sqrt", FnSqrt, 4, 2, Exact, stOk},
      {"sqrt", FnSqrt, 0, 0, Exact, stUndefined},
      {"sqrt", FnSqrt, -4, 0, Exact, stUndefined},
      {"cotan", FnCotan, 0, 0, Exact, stUndefined},
      {"cotan", FnCotan, 1, 0.642093, About, stOk},
      {"tan", FnTan, 1, 1.557408, About, stOk},
      {"tan", FnTan, 0, 0, Exact, stOk},
      {"e", FnE, 0, 1, Exact, stOk},
      {"e", FnE, 1, 2.718282, About, stOk},
      {"atan", FnAtan, 1, 0.785398, About, stOk},
      {"sin", FnSin, 0.5, 0.479426, About, stOk},
      {"cos", FnCos, 0, 1, Exact, stOk},
  };
  for (const UnaryCase& c : cases) {
    StatusCode = stOk;
    double v = c.F(Real{c.X}).Value;
    if (c.Tolerance == Exact) EXPECT_EQ(v, c.Value) << c.Name << " " << c.X;
    else EXPECT_NEAR(v, c.Value, c.Tolerance) << c.Name << " " << c.X;
    EXPECT_EQ(StatusCode, c.StatusAfter) << c.Name << " " << c.X;
  }
}

TEST(ExprHandlers, OperatorValuesAndStatus) {
  struct Case {
    const char* Name;
    BinaryFunc F;
    double Left, Right, Value;
    uint8_t StatusBefore, StatusAfter;
  };
  const Case cases[] = {
      {"/", OpDiv, 1, 0, 0, stOk, stUndefined},
      {"/", OpDiv, 0, 5, 0, stOk, stOk},
      {"/", OpDiv, 8, 2, 4, stOk, stOk},
      {"/", OpDiv, 8, 2, 4, stUndefined, stOk},
      {"/", OpDiv, 0, 0, 0, stOk, stUndefined},
      {"/", OpDiv, 2, 8, 0.25, stOk, stOk},
      {"-", OpSub, 2, 3, -1, stOk, stOk},
      {"-", OpSub, 2, 3, -1, stUndefined, stUndefined},
      {"+", OpAdd, 2, 3, 5, stUndefined, stUndefined},
      {"*", OpMul, 2, 3, 6, stUndefined, stUndefined},
  };
  for (const Case& c : cases) {
    StatusCode = c.StatusBefore;
    EXPECT_EQ(c.F(Real{c.Left}, Real{c.Right}).Value, c.Value) << c.Left << c.Name << c.Right;
    EXPECT_EQ(StatusCode, c.StatusAfter) << c.Left << c.Name << c.Right;
  }
}

// How a handler writes StatusCode: never; stUndefined on a failure only; or stUndefined
// before its test and stOk when it succeeds.
enum StatusWrites { swNone, swOnFailure, swUndefinedThenOk };

struct WritesCase {
  const char* Name;
  UnaryFunc F;
  StatusWrites Writes;
  double Defined;     // an argument inside the domain
  double Undefined;   // one outside it (NaN: the handler has no test)
};

constexpr double NoTest = std::numeric_limits<double>::quiet_NaN();

TEST(ExprHandlers, StatusCodeWritesOfEveryHandler) {
  const WritesCase cases[] = {
      {"sin", FnSin, swNone, 1, NoTest},         {"cos", FnCos, swNone, 1, NoTest},
      {"tan", FnTan, swNone, 1, NoTest},         {"atan", FnAtan, swNone, 1, NoTest},
      {"e", FnE, swNone, 1, NoTest},             {"cotan", FnCotan, swOnFailure, 1, 0},
      {"ln", FnLn, swOnFailure, 2, 0},           {"sqrt", FnSqrt, swOnFailure, 2, -1},
      {"asin", FnAsin, swUndefinedThenOk, 0.5, 1}, {"acos", FnAcos, swUndefinedThenOk, 0.5, 0},
  };
  const uint8_t before[] = {stOk, stUndefined, stBadInteger, stSyntax};
  for (const WritesCase& c : cases) {
    for (uint8_t held : before) {
      StatusCode = held;
      c.F(Real{c.Defined});
      EXPECT_EQ(StatusCode, c.Writes == swUndefinedThenOk ? uint8_t{stOk} : held) << c.Name << " " << int(held);
      if (std::isnan(c.Undefined)) continue;
      StatusCode = held;
      EXPECT_EQ(c.F(Real{c.Undefined}).Value, 0.0) << c.Name;
      EXPECT_EQ(StatusCode, stUndefined) << c.Name << " " << int(held);
    }
  }
  for (uint8_t held : before) {
    for (BinaryFunc f : {OpAdd, OpSub, OpMul}) {
      StatusCode = held;
      f(RealFromInt(6), RealFromInt(3));
      EXPECT_EQ(StatusCode, held);
    }
    StatusCode = held;
    OpDiv(RealFromInt(6), RealFromInt(3));
    EXPECT_EQ(StatusCode, stOk);
    StatusCode = held;
    OpDiv(RealFromInt(6), Real{});
    EXPECT_EQ(StatusCode, stUndefined);
  }
}

// asin is the arcsine on the open interval; acos the arccosine for 0 < x < 1 and the
// arccosine minus pi for -1 < x < 0.
TEST(ExprHandlers, AsinAndAcosOverTheirDomains) {
  for (int i = -99; i <= 99; ++i) {
    double x = RoundToReal(i / 100.0).Value;
    StatusCode = stUndefined;
    EXPECT_NEAR(FnAsin(Real{x}).Value, std::asin(x), 1e-11) << x;
    EXPECT_EQ(StatusCode, stOk);
    if (i == 0) continue;
    double arccos = std::acos(x) - (x < 0 ? std::numbers::pi : 0.0);
    EXPECT_NEAR(FnAcos(Real{x}).Value, arccos, 1e-11) << x;
    EXPECT_EQ(StatusCode, stOk);
  }
}

// Beyond the range of Real: overflow gives an infinity, results below 2^-128 give 0, an
// operation without a value NaN. Nothing traps and StatusCode is not touched.
TEST(ExprHandlers, ValuesBeyondTheRangeOfRealAreCarriedThrough) {
  const double inf = std::numeric_limits<double>::infinity();
  StatusCode = stOk;
  EXPECT_EQ(FnE(RealFromInt(89)).Value, inf);
  EXPECT_EQ(FnE(RealFromInt(-89)).Value, 0.0);
  EXPECT_GT(FnE(RealFromInt(88)).Value, 1e38);
  EXPECT_EQ(OpMul(RoundToReal(1e20), RoundToReal(1e20)).Value, inf);
  EXPECT_EQ(OpSub(RoundToReal(-1e38), RoundToReal(1e38)).Value, -inf);
  EXPECT_EQ(OpMul(RoundToReal(1e-20), RoundToReal(1e-20)).Value, 0.0);
  EXPECT_TRUE(std::isnan(OpSub(Real{inf}, Real{inf}).Value));
  EXPECT_TRUE(std::isnan(OpMul(Real{}, Real{inf}).Value));
  EXPECT_TRUE(std::isnan(FnSin(Real{inf}).Value));
  EXPECT_EQ(StatusCode, stOk);
  EXPECT_EQ(OpDiv(Real{inf}, RealFromInt(2)).Value, inf);
  EXPECT_EQ(StatusCode, stOk);
  EXPECT_EQ(FnSqrt(Real{inf}).Value, inf);
  EXPECT_EQ(FnLn(Real{inf}).Value, inf);
  EXPECT_EQ(StatusCode, stOk);
}

}  // namespace
