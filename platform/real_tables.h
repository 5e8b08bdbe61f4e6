// SPDX-License-Identifier: MIT
// Constants of the elementary functions of Real: multi-word values of pi/2, ln 2 and
// 2/pi, and the tables of the fast evaluations. The values are in real_tables.cpp,
// printed once by tools/real_constants/generate.cpp from MPFR.
#pragma once

#include <cstdint>

// Truncated multi-word constants: the first word is the integer part (none for 2/pi),
// each following word the next 64 bits of the fraction. The error is below one unit of
// the last word kept.
extern const uint64_t HalfPiWords[20];
extern const uint64_t Ln2Words[20];
extern const uint64_t TwoOverPiWords[24];

// Values times 2^63, rounded to nearest (error at most 2^-64).
extern const uint64_t Exp2Table[64];   // 2^(j/64)
extern const uint64_t SinTable[52];    // sin(j/64)
extern const uint64_t CosTable[52];    // cos(j/64)
extern const uint64_t AtanTable[65];   // atan(j/64)
extern const uint64_t FineSinTable[102];   // sin(j/128)
extern const uint64_t FineCosTable[102];   // cos(j/128)

// -ln(c_j) * 2^63 for c_j = LogInverse(j) / 2^20, j from LogTableLow to LogTableHigh.
constexpr int LogTableLow = -38;
constexpr int LogTableHigh = 54;
extern const int64_t LogTable[LogTableHigh - LogTableLow + 1];

// round(2^27 / (128 + j)): 2^20 / (1 + j/128) to the nearest integer.
constexpr int64_t LogInverseOf(int j) { return ((int64_t{1} << 28) / (128 + j) + 1) / 2; }

struct LogInverses {
  int64_t Values[LogTableHigh - LogTableLow + 1];
};

constexpr LogInverses MakeLogInverses() {
  LogInverses t{};
  for (int j = LogTableLow; j <= LogTableHigh; ++j) t.Values[j - LogTableLow] = LogInverseOf(j);
  return t;
}

constexpr LogInverses LogInverseTable = MakeLogInverses();

constexpr int64_t LogInverse(int j) { return LogInverseTable.Values[j - LogTableLow]; }

// The significands (of 40 bits) above sqrt(2) * 2^39: m > sqrt 2 exactly when the
// significand exceeds this (sqrt 2 * 2^39 is irrational).
constexpr uint64_t SqrtTwoSignificand = 777472127993;
