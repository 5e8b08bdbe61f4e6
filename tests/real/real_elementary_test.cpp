// SPDX-License-Identifier: MIT
// The elementary functions of Real against MPFR at 40 bits (rounding to nearest, ties to
// even, in MPFR's wide exponent range; then the range of Real applied): random
// arguments, a table of the hardest cases found (results nearest a halfway point between
// two Reals), the ends of each range and the exact cases. Every bit must agree.
// The long comparison (10 million arguments per function) is disabled by default:
//   talvir_tests --gtest_also_run_disabled_tests --gtest_filter='*Long*'
#include <gtest/gtest.h>
#include <mpfr.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

#include "platform/real.h"
#include "platform/real_decide.h"
#include "platform/real_fast.h"
#include "platform/real_slow.h"

namespace {

enum Function { fnSin, fnCos, fnArcTan, fnLn, fnExp };

const char* const FunctionName[] = {"Sin", "Cos", "ArcTan", "Ln", "Exp"};
constexpr Function AllFunctions[] = {fnSin, fnCos, fnArcTan, fnLn, fnExp};

constexpr double Infinity = std::numeric_limits<double>::infinity();
constexpr double NotANumber = std::numeric_limits<double>::quiet_NaN();
constexpr uint64_t Bit39 = uint64_t{1} << 39;
constexpr uint64_t Bit40 = uint64_t{1} << 40;

using MpfrFunction = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);
const MpfrFunction MpfrOf[] = {mpfr_sin, mpfr_cos, mpfr_atan, mpfr_log, mpfr_exp};

double ApplyRealRange(double v) {
  if (std::isnan(v)) return NotANumber;
  if (v == 0.0 || std::fabs(v) < 0x1p-128) return 0.0;
  if (std::fabs(v) >= 0x1p127) return std::copysign(Infinity, v);
  return v;
}

// MPFR's correctly rounded result at 40 bits, then the range of Real.
double Oracle(Function f, double a) {
  mpfr_t x, r;
  mpfr_init2(x, 64);
  mpfr_init2(r, RealPrecision);
  mpfr_set_d(x, a, MPFR_RNDN);
  MpfrOf[f](r, x, MPFR_RNDN);
  double result = mpfr_nan_p(r) ? NotANumber : mpfr_get_d(r, MPFR_RNDN);   // exact
  mpfr_clears(x, r, static_cast<mpfr_ptr>(nullptr));
  return ApplyRealRange(result);
}

double Computed(Function f, double a) {
  const Real x{a};
  switch (f) {
    case fnSin: return Sin(x).Value;
    case fnCos: return Cos(x).Value;
    case fnArcTan: return ArcTan(x).Value;
    case fnLn: return Ln(x).Value;
    case fnExp: return Exp(x).Value;
  }
  return NotANumber;
}

bool SameBits(double x, double y) {
  if (std::isnan(x) || std::isnan(y)) return std::isnan(x) && std::isnan(y);
  return std::bit_cast<uint64_t>(x) == std::bit_cast<uint64_t>(y);
}

// The number of arguments where Real and MPFR differ; the first few are reported.
long Mismatches(Function f, const std::vector<double>& arguments) {
  long mismatched = 0;
  for (double a : arguments) {
    const double expected = Oracle(f, a), actual = Computed(f, a);
    if (SameBits(actual, expected)) continue;
    if (++mismatched <= 10) {
      ADD_FAILURE() << FunctionName[f] << "(" << std::hexfloat << a << "): Real gives " << actual
                    << ", MPFR " << expected;
    }
  }
  return mismatched;
}

// ---- Arguments ----------------------------------------------------------------------

double MakeReal(uint64_t significand, int exponent, bool negative = false) {
  const double v = std::ldexp(static_cast<double>(significand), exponent - 39);
  return negative ? -v : v;
}

struct Generator {
  std::mt19937_64 Rng;
  explicit Generator(uint64_t seed) : Rng(seed) {}

  uint64_t Significand() { return Bit39 + (Rng() & (Bit39 - 1)); }
  int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(Rng); }
  bool Coin() { return (Rng() & 1) != 0; }
  double Any() { return MakeReal(Significand(), Between(-128, 126), Coin()); }
};

// Half the arguments where plots live (magnitudes 2^-8 to 2^8, exp within its range),
// half anywhere in the function's domain.
double RandomArgument(Function f, Generator& g) {
  const bool near = g.Coin();
  switch (f) {
    case fnSin:
    case fnCos:
    case fnArcTan: return near ? MakeReal(g.Significand(), g.Between(-8, 8), g.Coin()) : g.Any();
    case fnLn: return near ? MakeReal(g.Significand(), g.Between(-8, 8)) : std::fabs(g.Any());
    case fnExp: {
      if (!near) return MakeReal(g.Significand(), g.Between(-50, 6), g.Coin());
      return RoundToReal(std::uniform_real_distribution<double>(-90.0, 89.0)(g.Rng)).Value;
    }
  }
  return 0.0;
}

std::vector<double> RandomArguments(Function f, uint64_t seed, long count) {
  Generator g(seed + static_cast<uint64_t>(f));
  std::vector<double> arguments;
  for (long i = 0; i < count; ++i) arguments.push_back(RandomArgument(f, g));
  return arguments;
}

// ---- The hardest cases found ------------------------------------------------------------

struct Case {
  Function F;
  double Argument;
};

// Found by tools/real_constants/hard_cases.cpp: results nearest a halfway point between
// two Reals among 3 million random arguments per function (where the fast evaluations
// cannot decide and the multi-word series must), and the Reals of each exponent nearest
// a multiple of pi/2 (the reduction's cancellation).
const Case HardCases[] = {
    {fnSin   , 0x1.9dbd340552p-7     },   // 2^-62.4 from halfway
    {fnSin   , -0x1.4986e23f62p-16   },   // 2^-61.0 from halfway
    {fnSin   , 0x1.0d6449167ep-3     },   // 2^-60.9 from halfway
    {fnSin   , -0x1.f71dab6652p+0    },   // 2^-60.6 from halfway
    {fnSin   , -0x1.d12ec1397ap-20   },   // 2^-60.3 from halfway
    {fnSin   , -0x1.9c99b5b5bep+8    },   // 2^-60.2 from halfway
    {fnSin   , -0x1.b714d2d8eap+1    },   // 2^-59.8 from halfway
    {fnSin   , -0x1.1784fdabd6p-3    },   // 2^-59.7 from halfway
    {fnCos   , -0x1.9114f15668p+112  },   // 2^-63.8 from halfway
    {fnCos   , -0x1.d785285314p+76   },   // 2^-63.0 from halfway
    {fnCos   , -0x1.29a0498d48p+63   },   // 2^-61.6 from halfway
    {fnCos   , 0x1.bee5e00798p+63    },   // 2^-61.4 from halfway
    {fnCos   , -0x1.1c0d93fa72p+59   },   // 2^-60.6 from halfway
    {fnCos   , -0x1.57710009d8p-15   },   // 2^-60.5 from halfway
    {fnCos   , 0x1.6fa6e9499cp-18    },   // 2^-59.8 from halfway
    {fnCos   , -0x1.4c5ebfbe5cp+1    },   // 2^-59.7 from halfway
    {fnArcTan, -0x1.fbdd8eb322p-1    },   // 2^-60.7 from halfway
    {fnArcTan, -0x1.f49a298f1ep-4    },   // 2^-59.9 from halfway
    {fnArcTan, -0x1.d3a516758ep+0    },   // 2^-59.8 from halfway
    {fnArcTan, 0x1.b02c993b24p+6     },   // 2^-59.7 from halfway
    {fnArcTan, -0x1.0ce6f6567cp+1    },   // 2^-59.3 from halfway
    {fnArcTan, -0x1.7d8bbb80fp+8     },   // 2^-59.1 from halfway
    {fnArcTan, 0x1.e3e482f808p+6     },   // 2^-58.7 from halfway
    {fnArcTan, -0x1.c7d0b47b66p-14   },   // 2^-58.7 from halfway
    {fnLn    , 0x1.9b6bbb0026p+24    },   // 2^-64.3 from halfway
    {fnLn    , 0x1.8482aff89cp-120   },   // 2^-62.2 from halfway
    {fnLn    , 0x1.72a8fdd394p-9     },   // 2^-60.4 from halfway
    {fnLn    , 0x1.5f20eb080ap+3     },   // 2^-60.0 from halfway
    {fnLn    , 0x1.abc9cda384p-6     },   // 2^-59.7 from halfway
    {fnLn    , 0x1.7b5cd6967cp-6     },   // 2^-59.4 from halfway
    {fnLn    , 0x1.c8e8fa7c34p-106   },   // 2^-59.3 from halfway
    {fnLn    , 0x1.90ca38255cp+0     },   // 2^-58.7 from halfway
    {fnExp   , 0x1.1154b74cb2p+4     },   // 2^-63.8 from halfway
    {fnExp   , -0x1.463bbcb62cp-2    },   // 2^-63.2 from halfway
    {fnExp   , -0x1.f1720078bap-26   },   // 2^-61.3 from halfway
    {fnExp   , 0x1.e1ccb9113ep-9     },   // 2^-60.9 from halfway
    {fnExp   , -0x1.b2264ae246p+4    },   // 2^-60.8 from halfway
    {fnExp   , 0x1.f13c1f612cp+4     },   // 2^-60.6 from halfway
    {fnExp   , -0x1.59f8fead8p-6     },   // 2^-60.5 from halfway
    {fnExp   , 0x1.ed80000982p-31    },   // 2^-60.3 from halfway
    {fnSin   , 0x1.dfb1752084p+23    },   // 2^-45.9 of pi/2 from a multiple
    {fnCos   , 0x1.dfb1752084p+23    },
    {fnSin   , 0x1.2f1a16219cp+46    },   // 2^-45.6 of pi/2 from a multiple
    {fnCos   , 0x1.2f1a16219cp+46    },
    {fnSin   , 0x1.dfb1752084p+24    },   // 2^-44.9 of pi/2 from a multiple
    {fnCos   , 0x1.dfb1752084p+24    },
    {fnSin   , 0x1.2f1a16219cp+47    },   // 2^-44.6 of pi/2 from a multiple
    {fnCos   , 0x1.2f1a16219cp+47    },
    {fnSin   , 0x1.dfb1752084p+25    },   // 2^-43.9 of pi/2 from a multiple
    {fnCos   , 0x1.dfb1752084p+25    },
    {fnSin   , 0x1.df40cb83ccp+103   },   // 2^-43.6 of pi/2 from a multiple
    {fnCos   , 0x1.df40cb83ccp+103   },
    {fnSin   , 0x1.2f1a16219cp+48    },   // 2^-43.6 of pi/2 from a multiple
    {fnCos   , 0x1.2f1a16219cp+48    },
    {fnSin   , 0x1.742f52f3bcp+62    },   // 2^-43.0 of pi/2 from a multiple
    {fnCos   , 0x1.742f52f3bcp+62    },
    {fnSin   , 0x1.95795c43b8p+114   },   // 2^-42.9 of pi/2 from a multiple
    {fnCos   , 0x1.95795c43b8p+114   },
    {fnSin   , 0x1.3cffdab234p+19    },   // 2^-42.9 of pi/2 from a multiple
    {fnCos   , 0x1.3cffdab234p+19    },
    {fnSin   , 0x1.dfb1752084p+26    },   // 2^-42.9 of pi/2 from a multiple
    {fnCos   , 0x1.dfb1752084p+26    },
    {fnSin   , 0x1.f51e4f1b46p+119   },   // 2^-42.8 of pi/2 from a multiple
    {fnCos   , 0x1.f51e4f1b46p+119   },
    {fnSin   , 0x1.032827562ap+14    },   // 2^-42.8 of pi/2 from a multiple
    {fnCos   , 0x1.032827562ap+14    },
    {fnSin   , 0x1.5eacf0b204p+124   },   // 2^-42.7 of pi/2 from a multiple
    {fnCos   , 0x1.5eacf0b204p+124   },
    {fnSin   , 0x1.df40cb83ccp+104   },   // 2^-42.6 of pi/2 from a multiple
    {fnCos   , 0x1.df40cb83ccp+104   },
    {fnSin   , 0x1.2f1a16219cp+49    },   // 2^-42.6 of pi/2 from a multiple
    {fnCos   , 0x1.2f1a16219cp+49    },
};

TEST(RealElementaryVersusMpfr, HardestCasesAgreeOnEveryBit) {
  for (const Case& c : HardCases) {
    EXPECT_EQ(Mismatches(c.F, {c.Argument}), 0) << FunctionName[c.F] << " " << std::hexfloat << c.Argument;
  }
}

// ---- The ends of the ranges -------------------------------------------------------------

double Ulp(double v) { return std::ldexp(1.0, std::ilogb(v) - 39); }

// v rounded to a Real and its neighbours k units away, k from -spread to spread.
void AddAround(std::vector<double>& values, double v, int spread) {
  const double center = RoundToReal(v).Value;
  for (int k = -spread; k <= spread; ++k) values.push_back(center + k * Ulp(center));
}

const double MaxReal = std::ldexp(static_cast<double>(Bit40 - 1), 127 - 40);

std::vector<double> RangeEnds(Function f) {
  std::vector<double> v = {0.0, -0.0, 1.0, -1.0, Infinity, -Infinity, NotANumber, 0x1p-128,
                           -0x1p-128, MaxReal, -MaxReal, 0x1p126, -0x1p126, 0x1p100, 0x1p64};
  AddAround(v, 0x1p-21, 3);        // where sin x = x, atan x = x and cos x = 1 begin
  AddAround(v, -0x1p-21, 3);
  switch (f) {
    case fnSin:
    case fnCos:
      AddAround(v, 0x1p16, 3);     // where the quick and fast evaluations end
      AddAround(v, 0x1p17, 3);
      AddAround(v, std::numbers::pi / 4, 3);
      AddAround(v, std::numbers::pi / 2, 3);
      AddAround(v, std::numbers::pi, 3);
      AddAround(v, 1e6 * std::numbers::pi, 3);
      break;
    case fnArcTan:
      for (int e : {20, 44, 45, 46, 50, 51, 52, 90}) {
        AddAround(v, std::ldexp(1.0, e), 2);
        AddAround(v, -std::ldexp(1.0, e), 2);
      }
      break;
    case fnLn:
      AddAround(v, 1.0, 4);
      AddAround(v, std::numbers::sqrt2, 3);
      AddAround(v, (1 / std::numbers::sqrt2), 3);
      AddAround(v, MaxReal, 2);
      AddAround(v, 0x1p-127, 3);
      break;
    case fnExp:
      AddAround(v, 127 * std::numbers::ln2, 8);     // overflow: 2^127 and beyond
      AddAround(v, -128 * std::numbers::ln2, 8);    // below 2^-128: 0
      for (double x : {88.0, 89.0, 89.5, -88.5, -89.0, -89.5, -90.0, -90.5, -100.0, -1000.0, 1000.0}) v.push_back(x);
      AddAround(v, 0x1p-42, 3);
      AddAround(v, -0x1p-42, 3);
      AddAround(v, 0x1p-41, 3);
      AddAround(v, -std::numbers::ln2 / 128, 3);    // the end of the exponential's first table step
      break;
  }
  return v;
}

TEST(RealElementaryVersusMpfr, EndsOfTheRangesAgreeOnEveryBit) {
  for (Function f : AllFunctions) EXPECT_EQ(Mismatches(f, RangeEnds(f)), 0) << FunctionName[f];
}

// Sine and cosine of huge arguments, exponents 17 to 126: only the exact reduction
// gets them right.
TEST(RealElementaryVersusMpfr, HugeAnglesAgreeOnEveryBit) {
  Generator g(99);
  std::vector<double> arguments;
  for (int i = 0; i < 20'000; ++i) arguments.push_back(MakeReal(g.Significand(), g.Between(17, 126), g.Coin()));
  EXPECT_EQ(Mismatches(fnSin, arguments), 0);
  EXPECT_EQ(Mismatches(fnCos, arguments), 0);
}

// Exponentials whose result falls below 2^-128 are 0; those that round up to 2^-128 stay.
TEST(RealElementary, TinyExponentialsBecomeZero) {
  EXPECT_TRUE(SameBits(Exp(Real{-89.0}).Value, 0.0));
  EXPECT_TRUE(SameBits(Exp(Real{-1000.0}).Value, 0.0));
  EXPECT_TRUE(SameBits(Exp(Real{-Infinity}).Value, 0.0));
  EXPECT_GE(Exp(Real{RoundToReal(-128 * std::numbers::ln2 + 0x1p-30).Value}).Value, 0x1p-128);
  EXPECT_TRUE(std::isinf(Exp(Real{89.0}).Value));
}

// The exact cases, and the sign of zero: every zero result is +0, as for the operations.
TEST(RealElementary, ExactCases) {
  struct Exact {
    Function F;
    double Argument;
    double Result;
  };
  const Exact cases[] = {
      {fnSin, 0.0, 0.0},   {fnSin, -0.0, 0.0},   {fnCos, 0.0, 1.0},    {fnCos, -0.0, 1.0},
      {fnExp, 0.0, 1.0},   {fnExp, -0.0, 1.0},   {fnLn, 1.0, 0.0},     {fnArcTan, 0.0, 0.0},
      {fnArcTan, -0.0, 0.0}, {fnLn, 0.0, -Infinity}, {fnExp, Infinity, Infinity},
      {fnLn, Infinity, Infinity}, {fnSin, Infinity, NotANumber}, {fnCos, -Infinity, NotANumber},
      {fnLn, -1.0, NotANumber}, {fnSin, NotANumber, NotANumber}, {fnExp, NotANumber, NotANumber},
  };
  for (const Exact& c : cases) {
    EXPECT_TRUE(SameBits(Computed(c.F, c.Argument), c.Result))
        << FunctionName[c.F] << "(" << c.Argument << ") = " << Computed(c.F, c.Argument);
  }
  EXPECT_EQ(ArcTan(Real{Infinity}).Value, RoundToReal(std::numbers::pi / 2).Value);
  EXPECT_EQ(ArcTan(Real{-Infinity}).Value, -RoundToReal(std::numbers::pi / 2).Value);
}

TEST(RealElementaryVersusMpfr, RandomArgumentsAgreeOnEveryBit) {
  for (Function f : AllFunctions) {
    EXPECT_EQ(Mismatches(f, RandomArguments(f, 20261224, 100'000)), 0) << FunctionName[f];
  }
}

// ---- Each evaluation on its own --------------------------------------------------------

using FastFunction = bool (*)(const RealParts& x, Estimate& estimate);
using SlowFunction = WideEstimate (*)(const RealParts& x, int count);

WideEstimate SinSlow(const RealParts& x, int count) { return SinCosSlow(x, false, count); }
WideEstimate CosSlow(const RealParts& x, int count) { return SinCosSlow(x, true, count); }

const FastFunction FastOf[] = {SinFast, CosFast, ArcTanFast, LnFast, ExpFast};
const SlowFunction SlowOf[] = {SinSlow, CosSlow, ArcTanSlow, LnSlow, ExpSlow};

// Arguments that reach the evaluations (the special cases of Sin, Exp... aside).
bool Evaluated(Function f, double a) {
  if (f == fnExp) return std::fabs(a) >= 0x1p-42 && a <= 89 && a >= -90;
  if (f == fnLn) return a > 0 && a != 1;
  return std::fabs(a) >= 0x1p-21;
}

// The 64-bit estimate, where it decides, and the multi-word series at both word
// counts, which must always decide: each agrees with MPFR by itself, whatever the
// stage before would have done.
TEST(RealElementaryVersusMpfr, EachEvaluationAgreesOnItsOwn) {
  for (Function f : AllFunctions) {
    long decided = 0, applied = 0, compared = 0;
    for (double a : RandomArguments(f, 31337, 3000)) {
      if (!Evaluated(f, a)) continue;
      const RealParts x = SplitReal(Real{a});
      const double expected = Oracle(f, a);
      Estimate estimate;
      Real fast, slow, slowest;
      const bool applies = FastOf[f](x, estimate);
      applied += applies;
      if (applies && DecideRounding(estimate, fast)) {
        ++decided;
        EXPECT_TRUE(SameBits(fast.Value, expected)) << FunctionName[f] << " fast " << std::hexfloat << a;
      }
      ASSERT_TRUE(DecideRounding(SlowOf[f](x, 6), 6, slow)) << FunctionName[f] << " " << std::hexfloat << a;
      EXPECT_TRUE(SameBits(slow.Value, expected)) << FunctionName[f] << " slow " << std::hexfloat << a;
      if (++compared % 8 != 0) continue;
      ASSERT_TRUE(DecideRounding(SlowOf[f](x, WideMaxWords), WideMaxWords, slowest));
      EXPECT_TRUE(SameBits(slowest.Value, expected)) << FunctionName[f] << " slowest " << std::hexfloat << a;
    }
    EXPECT_GT(decided, applied * 99 / 100) << FunctionName[f];   // almost always decides
    EXPECT_GT(applied, compared / 2) << FunctionName[f];
  }
}

TEST(RealElementaryVersusMpfr, DISABLED_LongRandomComparison) {
  for (Function f : AllFunctions) {
    const long count = 10'000'000;
    const long mismatched = Mismatches(f, RandomArguments(f, 777, count));
    EXPECT_EQ(mismatched, 0) << FunctionName[f];
    std::printf("[ mpfr     ] %-6s %ld random arguments, %ld differ\n", FunctionName[f], count,
                mismatched);
  }
}

}  // namespace
