// SPDX-License-Identifier: MIT
// Multi-word fixed-point arithmetic: schoolbook products and bit-by-bit long division.
// Slow but simple; the elementary functions use it only where their fast evaluation
// cannot decide a rounding.
#include "platform/real_wide.h"

#include <bit>

namespace {

uint64_t High(Unsigned128 v) { return static_cast<uint64_t>(v >> 64); }
uint64_t Low(Unsigned128 v) { return static_cast<uint64_t>(v); }

}  // namespace

Wide WideFromConstant(const uint64_t* words, int count) {
  Wide r;
  for (int i = 0; i < count; ++i) r.Words[i] = words[i];
  return r;
}

Wide WideFromInteger(uint64_t value, int count) {
  (void)count;
  Wide r;
  r.Words[0] = value;
  return r;
}

Wide WideFromScaled(uint64_t value, int exponent, int count) {
  Wide r = WideFromInteger(value, count);
  return exponent >= 0 ? WideShiftLeft(r, exponent, count) : WideShiftRight(r, -exponent, count);
}

bool WideIsNegative(const Wide& a) { return (a.Words[0] >> 63) != 0; }

bool WideIsZero(const Wide& a, int count) {
  for (int i = 0; i < count; ++i) {
    if (a.Words[i] != 0) return false;
  }
  return true;
}

int WideCompare(const Wide& a, const Wide& b, int count) {
  for (int i = 0; i < count; ++i) {
    if (a.Words[i] != b.Words[i]) return a.Words[i] < b.Words[i] ? -1 : 1;
  }
  return 0;
}

Wide WideAdd(const Wide& a, const Wide& b, int count) {
  Wide r;
  uint64_t carry = 0;
  for (int i = count - 1; i >= 0; --i) {
    Unsigned128 s = Unsigned128{a.Words[i]} + b.Words[i] + carry;
    r.Words[i] = Low(s);
    carry = High(s);
  }
  return r;
}

Wide WideNegate(const Wide& a, int count) {
  Wide r;
  for (int i = 0; i < count; ++i) r.Words[i] = ~a.Words[i];
  return WideAddUlps(r, 1, count);
}

Wide WideSub(const Wide& a, const Wide& b, int count) { return WideAdd(a, WideNegate(b, count), count); }

Wide WideAbs(const Wide& a, int count) { return WideIsNegative(a) ? WideNegate(a, count) : a; }

Wide WideAddUlps(const Wide& a, uint64_t ulps, int count) {
  Wide u;
  u.Words[count - 1] = ulps;
  return WideAdd(a, u, count);
}

Wide WideSubUlps(const Wide& a, uint64_t ulps, int count) {
  Wide u;
  u.Words[count - 1] = ulps;
  return WideSub(a, u, count);
}

Wide WideShiftLeft(const Wide& a, int bits, int count) {
  Wide r;
  const int words = bits / 64, rest = bits % 64;
  for (int i = 0; i < count; ++i) {
    const int from = i + words;
    if (from >= count) break;
    uint64_t w = a.Words[from] << rest;
    if (rest != 0 && from + 1 < count) w |= a.Words[from + 1] >> (64 - rest);
    r.Words[i] = w;
  }
  return r;
}

Wide WideShiftRight(const Wide& a, int bits, int count) {
  Wide r;
  const int words = bits / 64, rest = bits % 64;
  for (int i = count - 1; i >= words; --i) {
    const int from = i - words;
    uint64_t w = a.Words[from] >> rest;
    if (rest != 0 && from >= 1) w |= a.Words[from - 1] << (64 - rest);
    r.Words[i] = w;
  }
  return r;
}

int WideLeadingZeros(const Wide& a, int count) {
  for (int i = 0; i < count; ++i) {
    if (a.Words[i] != 0) return 64 * i + std::countl_zero(a.Words[i]);
  }
  return 64 * count;
}

// The full product in t: a_i b_j weighs 2^(-64 (i + j)), so its high word lands in
// t[i + j] and its low word in t[i + j + 1], where t[k + 1] weighs 2^(-64 k). t[0] is
// beyond the integer word and stays 0 for products below 2^64.
Wide WideMul(const Wide& a, const Wide& b, int count) {
  uint64_t t[2 * WideMaxWords] = {};
  for (int i = count - 1; i >= 0; --i) {
    uint64_t carry = 0;
    for (int j = count - 1; j >= 0; --j) {
      Unsigned128 p = Unsigned128{a.Words[i]} * b.Words[j] + t[i + j + 1] + carry;
      t[i + j + 1] = Low(p);
      carry = High(p);
    }
    t[i] = carry;
  }
  return WideFromConstant(t + 1, count);
}

Wide WideMulSmall(const Wide& a, uint64_t m, int count) {
  Wide r;
  uint64_t carry = 0;
  for (int i = count - 1; i >= 0; --i) {
    Unsigned128 p = Unsigned128{a.Words[i]} * m + carry;
    r.Words[i] = Low(p);
    carry = High(p);
  }
  return r;
}

Wide WideDivSmall(const Wide& a, uint64_t d, int count) {
  Wide r;
  Unsigned128 remainder = 0;
  for (int i = 0; i < count; ++i) {
    Unsigned128 current = (remainder << 64) | a.Words[i];
    r.Words[i] = Low(current / d);
    remainder = current % d;
  }
  return r;
}

// Restoring division, one quotient bit at a time: the remainder starts as a and is
// doubled for each of the 64 * (count - 1) fraction bits as well as the integer bits.
Wide WideDiv(const Wide& a, const Wide& b, int count) {
  Wide quotient, remainder;
  const int bits = 64 * count;
  for (int bit = 0; bit < bits + 64 * (count - 1); ++bit) {
    const bool carry = WideIsNegative(remainder);
    remainder = WideShiftLeft(remainder, 1, count);
    if (bit < bits) {
      const int word = bit / 64, shift = 63 - bit % 64;
      remainder.Words[count - 1] |= (a.Words[word] >> shift) & 1;
    }
    quotient = WideShiftLeft(quotient, 1, count);
    if (carry || WideCompare(remainder, b, count) >= 0) {
      remainder = WideSub(remainder, b, count);
      quotient.Words[count - 1] |= 1;
    }
  }
  return quotient;
}
