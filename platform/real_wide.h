// SPDX-License-Identifier: MIT
// Multi-word fixed-point numbers for the slow, exact-enough evaluation of the elementary
// functions of Real. A Wide holds Words[0] as a signed 64-bit integer part and
// Words[1 .. count-1] as the fraction, most significant first, in two's complement:
// value = Words[0] - 2^64 [sign] + sum of Words[i] * 2^(-64 i). Every routine works on
// the first `count` words. Each truncating routine errs by less than one unit of the
// last word (an "ulp" below), towards zero for the unsigned ones.
#pragma once

#include <cstdint>

// 128-bit integers (a GNU extension that GCC and Clang offer on every target we build
// for, WebAssembly included).
__extension__ typedef unsigned __int128 Unsigned128;
__extension__ typedef __int128 Signed128;

constexpr int WideMaxWords = 12;

struct Wide {
  uint64_t Words[WideMaxWords] = {};
};

Wide WideFromConstant(const uint64_t* words, int count);   // truncated to count words
Wide WideFromInteger(uint64_t value, int count);
// value * 2^exponent, exact when the bits reach no lower than the last word.
Wide WideFromScaled(uint64_t value, int exponent, int count);

bool WideIsNegative(const Wide& a);
bool WideIsZero(const Wide& a, int count);
int WideCompare(const Wide& a, const Wide& b, int count);   // as unsigned numbers
Wide WideAdd(const Wide& a, const Wide& b, int count);
Wide WideSub(const Wide& a, const Wide& b, int count);
Wide WideNegate(const Wide& a, int count);
Wide WideAbs(const Wide& a, int count);
Wide WideAddUlps(const Wide& a, uint64_t ulps, int count);
Wide WideSubUlps(const Wide& a, uint64_t ulps, int count);

// Shifts by any number of bits; bits beyond either end are lost (right: towards zero).
Wide WideShiftLeft(const Wide& a, int bits, int count);
Wide WideShiftRight(const Wide& a, int bits, int count);
int WideLeadingZeros(const Wide& a, int count);   // 64 * count for zero

// Unsigned operands, truncated results (error below one ulp each).
Wide WideMul(const Wide& a, const Wide& b, int count);   // the product must be below 2^63
Wide WideMulSmall(const Wide& a, uint64_t m, int count);
Wide WideDivSmall(const Wide& a, uint64_t d, int count);
Wide WideDiv(const Wide& a, const Wide& b, int count);   // b not zero, quotient below 2^63
