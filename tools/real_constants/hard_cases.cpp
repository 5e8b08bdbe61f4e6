// SPDX-License-Identifier: MIT
// Searches the hardest arguments of the elementary functions of Real, for the table in
// tests/real/real_elementary_test.cpp: random Reals whose exact result lies nearest a
// halfway point between two Reals (MPFR at 160 bits), and Reals at large exponents
// nearest a multiple of pi/2 (from the continued fraction of 2^(e+1)/pi). Run by hand:
//   g++ -std=c++20 -O2 tools/real_constants/hard_cases.cpp -lmpfr -lgmp -o /tmp/hard
//   /tmp/hard [arguments per function]
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <mpfr.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

constexpr int Bits = 160;
constexpr uint64_t Bit39 = uint64_t{1} << 39;

using Function = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);
struct Named {
  const char* Name;
  Function F;
};
const Named Functions[] = {{"fnSin", mpfr_sin}, {"fnCos", mpfr_cos}, {"fnArcTan", mpfr_atan},
                           {"fnLn", mpfr_log}, {"fnExp", mpfr_exp}};

struct Case {
  double Argument;
  double Distance;   // from the halfway point, in units of the result's 40th bit
};

// |frac(y * 2^(40 - e)) - 1/2| for y = f(a): how near the halfway point y lies.
double DistanceToHalfway(Function f, double a) {
  mpfr_t x, y;
  mpfr_inits2(Bits, x, y, static_cast<mpfr_ptr>(nullptr));
  mpfr_set_d(x, a, MPFR_RNDN);
  f(y, x, MPFR_RNDN);
  double d = 1.0;
  if (mpfr_regular_p(y)) {
    mpfr_abs(y, y, MPFR_RNDN);
    mpfr_mul_2si(y, y, 40 - mpfr_get_exp(y), MPFR_RNDN);
    mpfr_frac(y, y, MPFR_RNDN);
    mpfr_sub_d(y, y, 0.5, MPFR_RNDN);
    d = std::fabs(mpfr_get_d(y, MPFR_RNDN));
  }
  mpfr_clears(x, y, static_cast<mpfr_ptr>(nullptr));
  return d;
}

double RandomArgument(int function, std::mt19937_64& rng) {
  const uint64_t m = Bit39 + (rng() & (Bit39 - 1));
  const bool near = rng() & 1;
  int e = near ? static_cast<int>(rng() % 17) - 8 : static_cast<int>(rng() % 255) - 128;
  if (function == 4) e = static_cast<int>(rng() % 48) - 41;   // exp: |x| from 2^-42 to 2^6
  double a = std::ldexp(static_cast<double>(m), e - 39);
  if (function == 4 && std::fabs(a) > 88) a = a / 2;
  if (function != 3 && (rng() & 2)) a = -a;
  return a;
}

void SearchHalfway(long count) {
  for (int f = 0; f < 5; ++f) {
    std::mt19937_64 rng(1000 + f);
    std::vector<Case> worst;
    for (long i = 0; i < count; ++i) {
      const double a = RandomArgument(f, rng);
      const double d = DistanceToHalfway(Functions[f].F, a);
      if (worst.size() < 8 || d < worst.back().Distance) {
        worst.push_back({a, d});
        std::sort(worst.begin(), worst.end(), [](Case p, Case q) { return p.Distance < q.Distance; });
        if (worst.size() > 8) worst.pop_back();
      }
    }
    for (const Case& c : worst) {
      std::printf("    {%-8s, %-22a},   // 2^%.1f from halfway\n", Functions[f].Name, c.Argument,
                  std::log2(c.Distance) - 40);
    }
  }
}

// Reals m * 2^(e - 39) nearest a multiple of pi/2: m a denominator (or a multiple of
// one) of the continued fraction of alpha = frac(2^(e - 38) / pi), where
// m 2^(e-39) / (pi/2) = m alpha + an integer.
void SearchNearMultiples() {
  std::vector<Case> found;
  for (int e = 1; e <= 126; ++e) {
    mpfr_t alpha, t;
    mpfr_inits2(1200, alpha, t, static_cast<mpfr_ptr>(nullptr));
    mpfr_const_pi(alpha, MPFR_RNDN);
    mpfr_ui_div(alpha, 1, alpha, MPFR_RNDN);
    mpfr_mul_2si(alpha, alpha, e - 38, MPFR_RNDN);
    mpfr_frac(alpha, alpha, MPFR_RNDN);
    uint64_t previous = 0, current = 1;   // denominators q(n-1), q(n)
    uint64_t best = 0;
    double bestDistance = 1.0;
    mpfr_set(t, alpha, MPFR_RNDN);
    for (int n = 0; n < 80; ++n) {
      mpfr_ui_div(t, 1, t, MPFR_RNDN);
      const uint64_t a = mpfr_get_ui(t, MPFR_RNDZ);
      mpfr_frac(t, t, MPFR_RNDN);
      const unsigned __int128 next = static_cast<unsigned __int128>(a) * current + previous;
      if (next >= (uint64_t{1} << 40)) break;
      previous = current;
      current = static_cast<uint64_t>(next);
      // The smallest multiple of q(n) of 40 bits: |m alpha| grows with the multiple.
      const uint64_t q = (Bit39 + current - 1) / current * current;
      if (q >= (uint64_t{1} << 40)) continue;
      mpfr_t p;
      mpfr_init2(p, 1200);
      mpfr_mul_ui(p, alpha, q, MPFR_RNDN);
      mpfr_frac(p, p, MPFR_RNDN);
      double d = mpfr_get_d(p, MPFR_RNDN);
      d = std::min(d, 1 - d);
      mpfr_clear(p);
      if (d < bestDistance) {
        bestDistance = d;
        best = q;
      }
    }
    if (best != 0) found.push_back({std::ldexp(static_cast<double>(best), e - 39), bestDistance});
    mpfr_clears(alpha, t, static_cast<mpfr_ptr>(nullptr));
  }
  std::sort(found.begin(), found.end(), [](Case p, Case q) { return p.Distance < q.Distance; });
  for (size_t i = 0; i < found.size() && i < 16; ++i) {
    std::printf("    %-22a,   // 2^%.1f of pi/2 from a multiple\n", found[i].Argument,
                std::log2(found[i].Distance));
  }
}

}  // namespace

int main(int argc, char** argv) {
  const long count = argc > 1 ? std::atol(argv[1]) : 1'000'000;
  std::printf("// nearest halfway, %ld random arguments per function\n", count);
  SearchHalfway(count);
  std::printf("// nearest a multiple of pi/2\n");
  SearchNearMultiples();
  return 0;
}
