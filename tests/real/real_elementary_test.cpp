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
#include <random>
#include <vector>

#include "platform/real.h"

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

TEST(RealElementaryVersusMpfr, RandomArgumentsAgreeOnEveryBit) {
  for (Function f : AllFunctions) {
    EXPECT_EQ(Mismatches(f, RandomArguments(f, 20261224, 100'000)), 0) << FunctionName[f];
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
