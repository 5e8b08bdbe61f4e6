// SPDX-License-Identifier: MIT
// Compares the correctly rounded operations of Real (+, -, *, /, Sqrt, and the rounding
// of a double, RoundToReal) with MPFR at 40 bits. MPFR computes
// with an exponent range far wider than Real's; the range of Real is then applied to
// its rounded result: a magnitude below 2^-128 becomes 0, one of 2^127 or more a
// signed infinity. Every result must agree on every bit.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/real.h"

namespace {

enum Operation { opAdd, opSub, opMul, opDiv, opSqrt, opRound };

const char* const OperationName[] = {"+", "-", "*", "/", "Sqrt", "RoundToReal"};

struct Operands {
  double A;
  double B;   // unused by Sqrt and RoundToReal
};

constexpr double Infinity = std::numeric_limits<double>::infinity();
constexpr double NotANumber = std::numeric_limits<double>::quiet_NaN();
constexpr uint64_t Bit39 = uint64_t{1} << 39;
constexpr uint64_t Bit40 = uint64_t{1} << 40;

double Pow2(int e) { return std::ldexp(1.0, e); }

const double MinReal = Pow2(-128);
const double MaxReal = std::ldexp(static_cast<double>(Bit40 - 1), 127 - 40);

// ---- The oracle -------------------------------------------------------------------

double ApplyRealRange(double v) {
  if (std::isnan(v)) return NotANumber;
  if (v == 0.0 || std::fabs(v) < MinReal) return 0.0;
  if (std::fabs(v) >= Pow2(127)) return std::copysign(Infinity, v);
  return v;
}

// Result by MPFR: exact operands, one rounding to 40 bits to nearest with ties to even
// in MPFR's wide exponent range, then the range of Real.
double Oracle(Operation op, double a, double b) {
  mpfr_t x, y, r;
  mpfr_inits2(64, x, y, static_cast<mpfr_ptr>(nullptr));
  mpfr_init2(r, RealPrecision);
  mpfr_set_d(x, a, MPFR_RNDN);   // exact: 64 bits hold every double
  mpfr_set_d(y, b, MPFR_RNDN);
  switch (op) {
    case opAdd: mpfr_add(r, x, y, MPFR_RNDN); break;
    case opSub: mpfr_sub(r, x, y, MPFR_RNDN); break;
    case opMul: mpfr_mul(r, x, y, MPFR_RNDN); break;
    case opDiv: mpfr_div(r, x, y, MPFR_RNDN); break;
    case opSqrt: mpfr_sqrt(r, x, MPFR_RNDN); break;
    case opRound: mpfr_set(r, x, MPFR_RNDN); break;
  }
  double result = mpfr_nan_p(r) ? NotANumber : mpfr_get_d(r, MPFR_RNDN);   // exact
  mpfr_clears(x, y, r, static_cast<mpfr_ptr>(nullptr));
  return ApplyRealRange(result);
}

double Computed(Operation op, double a, double b) {
  Real x{a}, y{b};
  switch (op) {
    case opAdd: return (x + y).Value;
    case opSub: return (x - y).Value;
    case opMul: return (x * y).Value;
    case opDiv: return (x / y).Value;
    case opSqrt: return Sqrt(x).Value;
    case opRound: return RoundToReal(a).Value;
  }
  return NotANumber;
}

// The operation carried out on doubles: rounded to 53 bits.
double DoubleResult(Operation op, double a, double b) {
  switch (op) {
    case opAdd: return a + b;
    case opSub: return a - b;
    case opMul: return a * b;
    case opDiv: return a / b;
    case opSqrt: return std::sqrt(a);
    case opRound: return a;
  }
  return NotANumber;
}

// What rounding the double result once more to 40 bits gives: wrong at hidden ties.
double RoundedTwice(Operation op, double a, double b) {
  return RoundToReal(DoubleResult(op, a, b)).Value;
}

bool SameBits(double x, double y) {
  if (std::isnan(x) || std::isnan(y)) return std::isnan(x) && std::isnan(y);
  return std::bit_cast<uint64_t>(x) == std::bit_cast<uint64_t>(y);
}

struct Tally {
  long Compared = 0;
  long Mismatched = 0;
  long RoundedTwiceWrong = 0;   // cases that the double result rounded again gets wrong
};

Tally CompareWithOracle(Operation op, const std::vector<Operands>& cases) {
  Tally tally;
  for (const Operands& c : cases) {
    double expected = Oracle(op, c.A, c.B);
    double actual = Computed(op, c.A, c.B);
    ++tally.Compared;
    if (!SameBits(RoundedTwice(op, c.A, c.B), expected)) ++tally.RoundedTwiceWrong;
    if (SameBits(actual, expected)) continue;
    if (++tally.Mismatched <= 10) {
      ADD_FAILURE() << std::hexfloat << c.A << " " << OperationName[op] << " " << c.B
                    << ": Real gives " << actual << ", MPFR " << expected;
    }
  }
  return tally;
}

// ---- Operands ---------------------------------------------------------------------

// +-m * 2^(exponent - 39), m of 40 bits: a magnitude in [2^exponent, 2^(exponent+1)).
double MakeReal(uint64_t significand, int exponent, bool negative = false) {
  double v = std::ldexp(static_cast<double>(significand), exponent - 39);
  return negative ? -v : v;
}

bool IsReal(double v) { return SameBits(RoundToReal(v).Value, v); }

struct Generator {
  std::mt19937_64 Rng{20240611};

  uint64_t Significand() { return Bit39 + (Rng() & (Bit39 - 1)); }
  int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(Rng); }
  bool Coin() { return (Rng() & 1) != 0; }
  double Any() { return MakeReal(Significand(), Between(-128, 126), Coin()); }
  double Positive() { return MakeReal(Significand(), Between(-128, 126)); }
  double Near(int exponent) {
    return MakeReal(Significand(), std::clamp(exponent, -128, 126), Coin());
  }
};

int ExponentOf(double v) { return std::ilogb(v); }

// Two operands whose significands differ by a little: sums and differences cancel.
Operands Cancelling(Generator& g, Operation op) {
  uint64_t m = g.Significand();
  int e = g.Between(-128, 126);
  uint64_t delta = g.Rng() % (uint64_t{1} << g.Between(0, 39));
  uint64_t n = g.Coin() ? std::min(m + delta, Bit40 - 1) : std::max(m - delta, Bit39);
  int f = std::clamp(e + g.Between(-1, 1), -128, 126);
  bool negative = g.Coin();
  bool sameSign = op == opSub;   // a - b and a + (-b) both cancel
  return {MakeReal(m, e, negative), MakeReal(n, f, sameSign ? negative : !negative)};
}

std::vector<Operands> RandomCases(Operation op, Generator& g, int count) {
  std::vector<Operands> cases;
  for (int i = 0; i < count; ++i) {
    double a = (op == opSqrt) ? g.Positive() : g.Any();
    switch (i % 3) {
      case 0: cases.push_back({a, g.Any()}); break;                             // anywhere
      case 1: cases.push_back({a, g.Near(ExponentOf(a) + g.Between(-45, 45))}); break;
      default:
        if (op == opAdd || op == opSub) cases.push_back(Cancelling(g, op));
        else cases.push_back({a, g.Near(g.Between(-64, 63) - ExponentOf(a) / 2)});
        break;
    }
    if (op == opSqrt && i % 7 == 0) cases.back().A = -cases.back().A;          // NaN
  }
  return cases;
}

// A double that lies exactly halfway between two Reals: an exact tie, or the double
// result of an exact value just beside a tie, which only the exact error can tell.
bool AtMidpoint(double v) {
  if (v == 0.0 || !std::isfinite(v)) return false;
  int exponent = 0;
  double scaled = std::ldexp(std::frexp(std::fabs(v), &exponent), RealPrecision + 1);
  return scaled == std::trunc(scaled) && std::fmod(scaled, 2.0) == 1.0;
}

// Random operands, kept when the double result lands exactly halfway.
std::vector<Operands> MidpointCases(Operation op, Generator& g, int wanted) {
  std::vector<Operands> cases;
  for (long tries = 0; cases.size() < static_cast<size_t>(wanted) && tries < 40'000'000; ++tries) {
    double a = (op == opSqrt) ? g.Positive() : g.Any();
    double b = (op == opAdd || op == opSub) ? g.Near(ExponentOf(a) - g.Between(1, 52))
                                            : g.Near(g.Between(-60, 60));
    if (AtMidpoint(DoubleResult(op, a, b))) cases.push_back({a, b});
  }
  return cases;
}

// Values at the limits of the range, zeros, infinities and NaN.
std::vector<double> SpecialValues() {
  std::vector<double> v = {0.0, 1.0, -1.0, 0.5, 2.0, 3.0, MinReal, -MinReal, MaxReal, -MaxReal,
                           MinReal * 2, MakeReal(Bit40 - 1, -128), Pow2(126), Pow2(-127),
                           Pow2(63), Pow2(64), Pow2(-64), Pow2(-65), Infinity, -Infinity,
                           NotANumber};
  return v;
}

std::vector<Operands> AllPairs(const std::vector<double>& values) {
  std::vector<Operands> cases;
  for (double a : values) {
    for (double b : values) cases.push_back({a, b});
  }
  return cases;
}

// Exact ties of sums, scaled across the range: (2^39 + k) + 1/2 rounds to the even one
// of its two neighbours, downwards for even k and upwards for odd k.
void AddSumTies(std::vector<Operands>& cases, Generator& g) {
  for (int i = 0; i < 2000; ++i) {
    uint64_t m = g.Significand();
    int e = g.Between(-127, 125);
    bool negative = g.Coin();
    double a = MakeReal(m, e, negative);
    double half = std::ldexp(negative ? -0.5 : 0.5, e - 39);
    if (IsReal(half)) cases.push_back({a, half});
    // Just beside the tie, by less than a double can tell: 1/2 + 2^-40 and 1/2 - 2^-41.
    double above = MakeReal(Bit39 + 1, e - 40, negative);
    double below = MakeReal(Bit40 - 1, e - 41, negative);
    if (IsReal(above)) cases.push_back({a, above});
    if (IsReal(below)) cases.push_back({a, below});
  }
}

// Exact ties of products: 3 * q with q odd and 3q of 41 bits; the rounding direction
// depends on the second lowest bit of 3q.
void AddProductTies(std::vector<Operands>& cases, Generator& g) {
  const uint64_t low = Bit40 / 3 + 1, high = (2 * Bit40 - 1) / 3;
  for (int i = 0; i < 2000; ++i) {
    uint64_t q = (low + g.Rng() % (high - low)) | 1;
    int s = g.Between(-60, 60);
    int t = std::clamp(g.Between(-125, 125) - s, -128, 126);
    double b = std::ldexp(static_cast<double>(q), t - 39);
    double a = std::ldexp(g.Coin() ? 3.0 : -3.0, s);
    if (IsReal(a) && IsReal(b)) cases.push_back({a, b});
  }
}

// Products around 2^-128 and 2^127: (2^39 + u)(2^40 - 2u) = 2^79 - 2u^2 rounds up to
// 2^79 while 2u^2 <= 2^38 (u up to about 370727) and down beyond. Scaled so that 2^79
// lands on the smallest magnitude (kept) or on 2^127 (overflow).
void AddProductLimits(std::vector<Operands>& cases) {
  const uint64_t us[] = {1, 2, 3, 1000, 65536, 262144, 370000, 370727, 370728, 371000, 524288,
                         1000000, 123456789};
  for (int target : {-128, 127}) {
    int split = (target - 79) / 2;
    for (uint64_t u : us) {
      double a = std::ldexp(static_cast<double>(Bit39 + u), split);
      double b = std::ldexp(static_cast<double>(Bit40 - 2 * u), target - 79 - split);
      cases.push_back({a, b});
      cases.push_back({-a, b});
    }
  }
  // 2^41 - 1 = 13367 * 164511353: a product exactly halfway below 2^-128 (and 2^127).
  cases.push_back({std::ldexp(13367.0, -84), std::ldexp(164511353.0, -85)});
  cases.push_back({std::ldexp(13367.0, 40), std::ldexp(164511353.0, 46)});
}

// The Real that is k units in the last place away from v.
double UlpsAway(double v, int k) { return v + k * std::ldexp(1.0, ExponentOf(v) - 39); }

// Quotients within a few units of 2^-128 and of 2^127, on both sides.
void AddQuotientLimits(std::vector<Operands>& cases, Generator& g) {
  std::uniform_real_distribution<double> spread(-Pow2(-36), Pow2(-36));
  for (int i = 0; i < 2000; ++i) {
    double a = MakeReal(g.Significand(), g.Between(-128, -1));
    double b = RoundToReal(a / (MinReal * (1 + spread(g.Rng)))).Value;
    double c = MakeReal(g.Significand(), g.Between(0, 126));
    double d = RoundToReal(c / (Pow2(127) * (1 + spread(g.Rng)))).Value;
    for (int k = -3; k <= 3; ++k) {
      cases.push_back({a, UlpsAway(b, k)});
      cases.push_back({-c, UlpsAway(d, k)});
    }
  }
}

// Perfect squares, whose roots are exact, across the range.
void AddSquares(std::vector<Operands>& cases, Generator& g) {
  for (int i = 0; i < 2000; ++i) {
    double root = std::ldexp(static_cast<double>((g.Rng() % (uint64_t{1} << 20)) | 1), g.Between(-60, 40));
    cases.push_back({root * root, 0.0});
  }
}

std::vector<Operands> OnlyReals(const std::vector<Operands>& cases, bool unary) {
  std::vector<Operands> kept;
  for (const Operands& c : cases) {
    if (IsReal(c.A) && (unary || IsReal(c.B))) kept.push_back(c);
  }
  return kept;
}

std::vector<Operands> BoundaryCases(Operation op, Generator& g) {
  std::vector<Operands> cases = AllPairs(SpecialValues());
  if (op == opAdd || op == opSub) {
    AddSumTies(cases, g);
    // The largest Real plus half its ulp is a tie that rounds up to 2^127: overflow.
    cases.push_back({MaxReal, Pow2(86)});
    cases.push_back({MaxReal, MakeReal(Bit40 - 1, 85)});
    cases.push_back({-MaxReal, -Pow2(86)});
    cases.push_back({MakeReal(Bit39 + 1, -128), MinReal});   // cancels to 2^-167: 0
  }
  if (op == opMul) {
    AddProductTies(cases, g);
    AddProductLimits(cases);
  }
  if (op == opDiv) AddQuotientLimits(cases, g);
  if (op == opSqrt) AddSquares(cases, g);
  std::vector<Operands> midpoints = MidpointCases(op, g, 600);
  cases.insert(cases.end(), midpoints.begin(), midpoints.end());
  return OnlyReals(cases, op == opSqrt);
}

constexpr int RandomCount = 400'000;

void ExpectAgreement(Operation op) {
  Generator g;
  std::vector<Operands> boundary = BoundaryCases(op, g);
  Tally edges = CompareWithOracle(op, boundary);
  EXPECT_EQ(edges.Mismatched, 0) << "boundary cases of " << OperationName[op];
  // The boundary set must hold cases where rounding the double result again fails.
  EXPECT_GT(edges.RoundedTwiceWrong, 100) << OperationName[op];
  Tally sample = CompareWithOracle(op, RandomCases(op, g, RandomCount));
  EXPECT_EQ(sample.Mismatched, 0) << "random cases of " << OperationName[op];
  int perCase = op == opSqrt ? 1 : 2;
  std::printf("[ mpfr     ] %-4s %ld boundary and %ld random cases, %ld operands"
              " (%ld where rounding the double result again is wrong)\n",
              OperationName[op], edges.Compared, sample.Compared,
              (edges.Compared + sample.Compared) * perCase,
              edges.RoundedTwiceWrong + sample.RoundedTwiceWrong);
}

}  // namespace

TEST(RealVersusMpfr, AdditionAgreesOnEveryBit) { ExpectAgreement(opAdd); }
TEST(RealVersusMpfr, SubtractionAgreesOnEveryBit) { ExpectAgreement(opSub); }
TEST(RealVersusMpfr, MultiplicationAgreesOnEveryBit) { ExpectAgreement(opMul); }
TEST(RealVersusMpfr, DivisionAgreesOnEveryBit) { ExpectAgreement(opDiv); }
TEST(RealVersusMpfr, SquareRootAgreesOnEveryBit) { ExpectAgreement(opSqrt); }

// The rounding of a double result, on doubles of 53 bits in and around the range of Real.
TEST(RealVersusMpfr, RoundingOfADoubleAgreesOnEveryBit) {
  Generator g;
  std::vector<Operands> cases;
  for (int i = 0; i < RandomCount; ++i) {
    uint64_t m = (uint64_t{1} << 52) | (g.Rng() & ((uint64_t{1} << 52) - 1));
    double v = std::ldexp(static_cast<double>(m), g.Between(-131, 128) - 52);
    double unit = std::ldexp(1.0, ExponentOf(v) - 39);
    double midpoint = std::trunc(v / unit) * unit + unit / 2;   // halfway between two Reals
    if (i % 4 == 0) v = midpoint;
    if (i % 4 == 1) v = std::nextafter(midpoint, g.Coin() ? Infinity : 0.0);
    cases.push_back({g.Coin() ? v : -v, 0.0});
  }
  Tally tally = CompareWithOracle(opRound, cases);
  EXPECT_EQ(tally.Mismatched, 0);
  std::printf("[ mpfr     ] RoundToReal %ld operands\n", tally.Compared);
}
