// SPDX-License-Identifier: MIT
// The conversions of Real: a run of digits to a Real, compared with the same
// accumulation done by MPFR at 40 bits (value times 10 plus digit, each step rounded,
// failing once value times 10 reaches 2^127), and the rounding to a 32-bit integer.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include "platform/real.h"

namespace {

// The accumulation by MPFR: false when value times 10 reaches 2^127.
bool OracleDigits(const std::string& digits, double& result) {
  mpfr_t v;
  mpfr_init2(v, RealPrecision);
  mpfr_set_ui(v, 0, MPFR_RNDN);
  bool ok = true;
  for (char c : digits) {
    mpfr_mul_ui(v, v, 10, MPFR_RNDN);
    if (mpfr_cmp_ui_2exp(v, 1, RealMaxExponent) >= 0) {
      ok = false;
      break;
    }
    mpfr_add_ui(v, v, static_cast<unsigned long>(c - '0'), MPFR_RNDN);
  }
  result = mpfr_get_d(v, MPFR_RNDN);   // exact: 40 bits
  mpfr_clear(v);
  return ok;
}

void ExpectAsOracle(const std::string& digits) {
  double expected = 0;
  bool expectedOk = OracleDigits(digits, expected);
  Real actual{};
  bool ok = TextToReal(digits, actual);
  ASSERT_EQ(ok, expectedOk) << digits;
  if (ok) {
    EXPECT_EQ(std::bit_cast<uint64_t>(actual.Value), std::bit_cast<uint64_t>(expected)) << digits;
  }
}

TEST(RealConversion, DigitsToRealAtTheLimits) {
  struct Case {
    std::string Digits;
    bool Converts;
  };
  const Case cases[] = {
      {"0", true},
      {"007", true},
      {std::string(255, '0'), true},
      {std::string(200, '0') + "1", true},
      {"1099511627775", true},                  // 2^40 - 1: exact
      {"1099511627777", true},                  // 2^40 + 1: a tie, to even 2^40
      {"1099511627779", true},                  // 2^40 + 3: a tie, to even 2^40 + 4
      {"1" + std::string(38, '0'), true},       // 10^38
      {std::string(38, '9'), true},             // the largest below 10^38
      {"17" + std::string(37, '0'), true},      // 1.7e38, just below 2^127
      {"170141183460469231731687303715884105727", true},   // 2^127 - 1: rounded below
      {"1702" + std::string(35, '0'), false},   // 1.702e38
      {"2" + std::string(38, '0'), false},
      {std::string(39, '9'), false},
      {"1" + std::string(39, '0'), false},
      {std::string(100, '9'), false},
  };
  for (const Case& c : cases) {
    ExpectAsOracle(c.Digits);
    Real r{};
    EXPECT_EQ(TextToReal(c.Digits, r), c.Converts) << c.Digits;
  }
  Real r{};
  ASSERT_TRUE(TextToReal("1099511627777", r));
  EXPECT_EQ(r.Value, 1099511627776.0);
  ASSERT_TRUE(TextToReal("1099511627779", r));
  EXPECT_EQ(r.Value, 1099511627780.0);
  ASSERT_TRUE(TextToReal("1" + std::string(38, '0'), r));
  EXPECT_NEAR(r.Value / 1e38, 1.0, 1e-11);
}

TEST(RealConversion, RandomDigitRunsAgreeWithMpfr) {
  std::mt19937_64 rng(38);
  for (int i = 0; i < 20000; ++i) {
    std::string digits;
    int length = 1 + static_cast<int>(rng() % 40);
    for (int k = 0; k < length; ++k) digits += static_cast<char>('0' + rng() % 10);
    ExpectAsOracle(digits);
  }
}

TEST(RealConversion, RoundToInt32HalvesAwayFromZeroWithinRange) {
  struct Case {
    double Value;
    bool Fits;
    int32_t Result;
  };
  const double inf = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {0.0, true, 0},
      {0.5, true, 1},
      {-0.5, true, -1},
      {1.5, true, 2},
      {2.5, true, 3},
      {-2.5, true, -3},
      {0.5 - std::ldexp(1.0, -40), true, 0},
      {-1.25, true, -1},
      {2147483647.0, true, 2147483647},
      {2147483647.25, true, 2147483647},
      {2147483647.5, false, 0},
      {-2147483648.0, true, -2147483648},
      {-2147483648.25, true, -2147483648},
      {-2147483648.5, false, 0},
      {1e10, false, 0},
      {-1e10, false, 0},
      {inf, false, 0},
      {-inf, false, 0},
      {std::numeric_limits<double>::quiet_NaN(), false, 0},
  };
  for (const Case& c : cases) {
    Real r = RoundToReal(c.Value);
    ASSERT_TRUE(r.Value == c.Value || std::isnan(c.Value)) << c.Value << " is a Real";
    int32_t result = 12345;
    EXPECT_EQ(RoundToInt32(r, result), c.Fits) << c.Value;
    EXPECT_EQ(result, c.Fits ? c.Result : 12345) << c.Value;
  }
}

// Doubles at the ends of the double range, where the rounding meets the sign, a carry
// into the exponent and subnormal doubles (an elementary function's result can be one).
TEST(RealConversion, RoundToRealAtTheEndsOfTheDoubleRange) {
  struct Case {
    double Value;
    double Expected;
  };
  const double inf = std::numeric_limits<double>::infinity();
  const double tiny = std::numeric_limits<double>::denorm_min();
  const Case cases[] = {
      {-0.0, 0.0},                                   // one zero, without a sign
      {tiny, 0.0},
      {-tiny, 0.0},
      {std::numeric_limits<double>::min(), 0.0},
      {0x1.fffffffffffffp-1023, 0.0},                // largest subnormal
      {0x1.fffffffffffffp-129, 0x1p-128},            // rounds up into the range
      {-0x1.fffffffffffffp-129, -0x1p-128},
      {0x1.fffffffffp-129, 0.0},                     // a Real below the range
      {0x1.fffffffffffffp0, 2.0},                    // carry into the exponent
      {-0x1.fffffffffffffp0, -2.0},
      {0x1.0000000002p0, 0x1.0000000002p0},          // already a Real
      {0x1.0000000001p0, 1.0},                       // tie, to even: down
      {0x1.0000000003p0, 0x1.0000000004p0},          // tie, to even: up
      {-0x1.0000000003p0, -0x1.0000000004p0},
      {0x1.0000000001000p0 + 0x1p-52, 0x1.0000000002p0},   // just above a tie
      {0x1.fffffffffep126, 0x1.fffffffffep126},      // the largest Real
      {0x1.ffffffffffp126, inf},                     // a tie above it: to 2^127
      {-0x1.fffffffffffffp126, -inf},
      {std::numeric_limits<double>::max(), inf},
      {-std::numeric_limits<double>::max(), -inf},
      {inf, inf},
      {-inf, -inf},
  };
  for (const Case& c : cases) {
    const double actual = RoundToReal(c.Value).Value;
    EXPECT_EQ(std::bit_cast<uint64_t>(actual), std::bit_cast<uint64_t>(c.Expected))
        << std::hexfloat << c.Value << " gives " << actual;
  }
  EXPECT_TRUE(std::isnan(RoundToReal(std::numeric_limits<double>::quiet_NaN()).Value));
}

}  // namespace
