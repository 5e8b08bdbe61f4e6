// SPDX-License-Identifier: MIT
// The constants of the elementary functions against MPFR: every word of pi/2, ln 2 and
// 2/pi, and every table entry, recomputed at 2000 bits.
#include <gtest/gtest.h>

#include <cstdint>   // before mpfr.h: declares its intmax_t functions

#include <mpfr.h>

#include "platform/real_tables.h"
#include "platform/real_wide.h"

namespace {

// Recomputes fixed-point constants and table entries with MPFR and expects the stored integers to
// be equal to them, with no tolerance. Multi-word constants pass through WordOf, which cuts one
// 64-bit piece at a time out of the number. Most tables pass through ExpectTable, which evaluates
// a function at j / divisor and scales it by 2^63. The logarithm table has its own loop, because
// its arguments come from LogInverse and its entries are signed.
constexpr int Bits = 2000;

// Owns the limbs of one number from construction to destruction. Pass it by reference: a copy
// would share the limbs, and both destructors would clear them.
struct Mpfr {
  mpfr_t V;
  Mpfr() { mpfr_init2(V, Bits); }
  ~Mpfr() { mpfr_clear(V); }
};

// Word i of v: floor(v * 2^(64 (i + 1 - wholeWords))) mod 2^64.
uint64_t WordOf(const Mpfr& v, int i, int wholeWords) {
  // With wholeWords 1, word 0 is the integer part and word 1 the first 64 fraction bits; with 0,
  // word 0 already holds those fraction bits. The deepest word read, number 23 of 2/pi, needs 1536
  // bits, well within the precision.
  Mpfr t;
  mpfr_mul_2si(t.V, v.V, 64 * (i + 1 - wholeWords), MPFR_RNDN);
  mpfr_floor(t.V, t.V);
  Mpfr low;
  mpfr_div_2ui(low.V, t.V, 64, MPFR_RNDN);
  mpfr_floor(low.V, low.V);
  mpfr_mul_2ui(low.V, low.V, 64, MPFR_RNDN);
  mpfr_sub(t.V, t.V, low.V, MPFR_RNDN);
  return mpfr_get_uj(t.V, MPFR_RNDN);
}

void ExpectWords(const Mpfr& v, const uint64_t* words, int count, int wholeWords, const char* name) {
  for (int i = 0; i < count; ++i) EXPECT_EQ(words[i], WordOf(v, i, wholeWords)) << name << " word " << i;
}

using Function = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);

// y = f(x) * 2^63 rounded to nearest.
void Scaled63(Function f, const Mpfr& x, Mpfr& y) {
  // The results stay below 2, so the scaled value fits 64 unsigned bits: cos 0 becomes exactly
  // 2^63.
  f(y.V, x.V, MPFR_RNDN);
  mpfr_mul_2ui(y.V, y.V, 63, MPFR_RNDN);
  mpfr_rint(y.V, y.V, MPFR_RNDN);
}

void ExpectTable(Function f, const uint64_t* table, int count, int divisor, const char* name) {
  for (int j = 0; j < count; ++j) {
    Mpfr x, y;
    mpfr_set_si(x.V, j, MPFR_RNDN);
    mpfr_div_si(x.V, x.V, divisor, MPFR_RNDN);
    Scaled63(f, x, y);
    EXPECT_EQ(table[j], mpfr_get_uj(y.V, MPFR_RNDN)) << name << "[" << j << "]";
  }
}

int Exp2(mpfr_ptr r, mpfr_srcptr x, mpfr_rnd_t rnd) { return mpfr_exp2(r, x, rnd); }

}  // namespace

TEST(RealTables, MultiWordConstantsMatchMpfr) {
  Mpfr v;
  mpfr_const_pi(v.V, MPFR_RNDN);
  mpfr_div_2ui(v.V, v.V, 1, MPFR_RNDN);
  ExpectWords(v, HalfPiWords, 20, 1, "pi/2");
  mpfr_const_log2(v.V, MPFR_RNDN);
  ExpectWords(v, Ln2Words, 20, 1, "ln 2");
  mpfr_const_pi(v.V, MPFR_RNDN);
  mpfr_ui_div(v.V, 2, v.V, MPFR_RNDN);
  ExpectWords(v, TwoOverPiWords, 24, 0, "2/pi");
}

TEST(RealTables, TablesMatchMpfr) {
  ExpectTable(Exp2, Exp2Table, 64, 64, "Exp2Table");
  ExpectTable(mpfr_sin, SinTable, 52, 64, "SinTable");
  ExpectTable(mpfr_cos, CosTable, 52, 64, "CosTable");
  ExpectTable(mpfr_sin, FineSinTable, 102, 128, "FineSinTable");
  ExpectTable(mpfr_cos, FineCosTable, 102, 128, "FineCosTable");
  ExpectTable(mpfr_atan, AtanTable, 65, 64, "AtanTable");
}

TEST(RealTables, LogarithmTableMatchesMpfr) {
  for (int j = LogTableLow; j <= LogTableHigh; ++j) {
    // Adding 1 before halving rounds 2^27 / (128 + j) to nearest. For j = 0 the formula gives
    // 2^20, so c is 1 and its logarithm 0.
    EXPECT_EQ(LogInverse(j), (((int64_t{1} << 28) / (128 + j)) + 1) / 2);
    Mpfr c, y;
    mpfr_set_si(c.V, LogInverse(j), MPFR_RNDN);
    mpfr_div_2ui(c.V, c.V, 20, MPFR_RNDN);
    mpfr_log(y.V, c.V, MPFR_RNDN);
    // The entry is -ln c, close to ln(1 + j/128). It is negative for j below 0, hence the signed
    // read below.
    mpfr_neg(y.V, y.V, MPFR_RNDN);
    mpfr_mul_2ui(y.V, y.V, 63, MPFR_RNDN);
    mpfr_rint(y.V, y.V, MPFR_RNDN);
    EXPECT_EQ(LogTable[j - LogTableLow], mpfr_get_sj(y.V, MPFR_RNDN)) << "LogTable[" << j << "]";
  }
}

// sqrt(2) * 2^39 lies between the threshold and the next integer.
TEST(RealTables, SquareRootOfTwoThreshold) {
  // The square of sqrt(2) * 2^39 is 2^79, so integers alone can bracket the root without any
  // rounding.
  const Unsigned128 s = SqrtTwoSignificand, two79 = Unsigned128{1} << 79;
  EXPECT_LT(s * s, two79);
  EXPECT_GT((s + 1) * (s + 1), two79);
}
