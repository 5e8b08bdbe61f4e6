// SPDX-License-Identifier: MIT
// Prints platform/real_tables.cpp: the constants of the elementary functions of Real,
// computed once by MPFR at 2000 bits and written as literals. Build and run by hand:
//   g++ -std=c++20 -O2 tools/real_constants/generate.cpp -lmpfr -lgmp -o /tmp/gen
//   /tmp/gen > platform/real_tables.cpp
// tests/real/real_tables_test.cpp recomputes every value and compares.
#include <cstdint>   // before mpfr.h: declares its intmax_t functions
#include <cstdio>

#include <mpfr.h>

namespace {

constexpr int Bits = 2000;

// Prints the first `words` 64-bit words of v * 2^(64 * wholeWords), truncated: the
// first word holds the integer part when wholeWords is 1, else the first 64 fraction bits.
void PrintWords(const char* name, mpfr_t v, int words, int wholeWords) {
  mpfr_t t;
  mpfr_init2(t, Bits);
  mpfr_mul_2si(t, v, 64 * (words - wholeWords), MPFR_RNDN);
  mpfr_floor(t, t);
  std::printf("const uint64_t %s[%d] = {\n", name, words);
  uint64_t w[64];
  for (int i = words - 1; i >= 0; --i) {
    mpfr_t q;
    mpfr_init2(q, Bits);
    mpfr_div_2ui(q, t, 64, MPFR_RNDN);
    mpfr_floor(q, q);
    mpfr_t low;
    mpfr_init2(low, Bits);
    mpfr_mul_2ui(low, q, 64, MPFR_RNDN);
    mpfr_sub(low, t, low, MPFR_RNDN);
    w[i] = mpfr_get_uj(low, MPFR_RNDN);
    mpfr_set(t, q, MPFR_RNDN);
    mpfr_clears(q, low, static_cast<mpfr_ptr>(nullptr));
  }
  for (int i = 0; i < words; ++i) {
    std::printf("%s0x%016llX,%s", i % 4 == 0 ? "    " : " ", static_cast<unsigned long long>(w[i]),
                i % 4 == 3 || i == words - 1 ? "\n" : "");
  }
  std::printf("};\n\n");
  mpfr_clear(t);
}

// v * 2^scale rounded to the nearest integer, as a signed 64-bit literal.
long long Scaled(mpfr_t v, int scale) {
  mpfr_t t;
  mpfr_init2(t, Bits);
  mpfr_mul_2si(t, v, scale, MPFR_RNDN);
  long long r = static_cast<long long>(mpfr_get_sj(t, MPFR_RNDN));
  mpfr_clear(t);
  return r;
}

unsigned long long ScaledUnsigned(mpfr_t v, int scale) {
  mpfr_t t;
  mpfr_init2(t, Bits);
  mpfr_mul_2si(t, v, scale, MPFR_RNDN);
  unsigned long long r = static_cast<unsigned long long>(mpfr_get_uj(t, MPFR_RNDN));
  mpfr_clear(t);
  return r;
}

using Function = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);

// f(j / divisor) * 2^63 for j = 0 .. count - 1, rounded to nearest.
void PrintTable(const char* name, Function f, int count, int divisor) {
  std::printf("const uint64_t %s[%d] = {\n", name, count);
  mpfr_t x;
  mpfr_init2(x, Bits);
  for (int j = 0; j < count; ++j) {
    mpfr_set_si(x, j, MPFR_RNDN);
    mpfr_div_si(x, x, divisor, MPFR_RNDN);
    f(x, x, MPFR_RNDN);
    std::printf("%s0x%016llX,%s", j % 4 == 0 ? "    " : " ", ScaledUnsigned(x, 63),
                j % 4 == 3 || j == count - 1 ? "\n" : "");
  }
  std::printf("};\n\n");
  mpfr_clear(x);
}

int Exp2(mpfr_ptr r, mpfr_srcptr x, mpfr_rnd_t rnd) { return mpfr_exp2(r, x, rnd); }

// -ln(c) * 2^63 for the log table's c = LogInverse(j) / 2^20, j from LogTableLow.
void PrintLogTable(int low, int high) {
  std::printf("const int64_t LogTable[%d] = {\n", high - low + 1);
  mpfr_t c;
  mpfr_init2(c, Bits);
  for (int j = low; j <= high; ++j) {
    long long inverse = ((1LL << 28) / (128 + j) + 1) / 2;   // round(2^27 / (128 + j))
    mpfr_set_si(c, inverse, MPFR_RNDN);
    mpfr_div_2ui(c, c, 20, MPFR_RNDN);
    mpfr_log(c, c, MPFR_RNDN);
    mpfr_neg(c, c, MPFR_RNDN);
    int k = j - low;
    std::printf("%s%lld,%s", k % 4 == 0 ? "    " : " ", Scaled(c, 63),
                k % 4 == 3 || j == high ? "\n" : "");
  }
  std::printf("};\n\n");
  mpfr_clear(c);
}

}  // namespace

int main() {
  mpfr_t v;
  mpfr_init2(v, Bits);
  std::printf("// Constants of the elementary functions of Real, printed by\n"
              "// tools/real_constants/generate.cpp (MPFR at %d bits). Do not edit by hand.\n"
              "#include \"platform/real_tables.h\"\n\n", Bits);
  mpfr_const_pi(v, MPFR_RNDN);
  mpfr_div_2ui(v, v, 1, MPFR_RNDN);
  std::printf("// pi / 2, truncated: the integer part, then fraction words.\n");
  PrintWords("HalfPiWords", v, 20, 1);
  mpfr_const_log2(v, MPFR_RNDN);
  std::printf("// ln 2, truncated: the integer part (0), then fraction words.\n");
  PrintWords("Ln2Words", v, 20, 1);
  mpfr_const_pi(v, MPFR_RNDN);
  mpfr_ui_div(v, 2, v, MPFR_RNDN);
  std::printf("// 2 / pi, truncated: fraction words only (2 / pi < 1).\n");
  PrintWords("TwoOverPiWords", v, 24, 0);
  std::printf("// 2^(j/64) * 2^63, rounded to nearest.\n");
  PrintTable("Exp2Table", Exp2, 64, 64);
  std::printf("// sin(j/64) and cos(j/64) * 2^63, rounded to nearest.\n");
  PrintTable("SinTable", mpfr_sin, 52, 64);
  PrintTable("CosTable", mpfr_cos, 52, 64);
  std::printf("// sin(j/128) and cos(j/128) * 2^63, rounded to nearest.\n");
  PrintTable("FineSinTable", mpfr_sin, 102, 128);
  PrintTable("FineCosTable", mpfr_cos, 102, 128);
  std::printf("// atan(j/64) * 2^63, rounded to nearest.\n");
  PrintTable("AtanTable", mpfr_atan, 65, 64);
  std::printf("// -ln(round(2^27 / (128 + j)) / 2^20) * 2^63 for j from -38 to 54, rounded.\n");
  PrintLogTable(-38, 54);
  mpfr_clear(v);
  return 0;
}
