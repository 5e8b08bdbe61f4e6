// SPDX-License-Identifier: MIT
// The text-to-integer conversion of the zoom answer.
#include "platform/integer.h"

namespace {

// The value of one digit in the given base, or -1.
int DigitValue(char c, int base) {
  int value = -1;
  if (c >= '0' && c <= '9') value = c - '0';
  else if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
  else if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
  return value < base ? value : -1;
}

}  // namespace

bool TextToInt32(std::string_view text, int32_t& result) {
  std::size_t pos = text.find_first_not_of(' ');
  if (pos == std::string_view::npos) return false;
  bool negative = text[pos] == '-';
  if (text[pos] == '+' || text[pos] == '-') ++pos;
  int base = 10;
  if (pos < text.size() && text[pos] == '$') {
    base = 16;
    ++pos;
  }
  if (pos == text.size()) return false;                   // a sign or "$" with no digit
  const int64_t limit = negative ? 2147483648LL : 2147483647LL;
  int64_t magnitude = 0;
  for (; pos < text.size(); ++pos) {
    int digit = DigitValue(text[pos], base);
    if (digit < 0) return false;
    magnitude = magnitude * base + digit;
    if (magnitude > limit) return false;
  }
  result = static_cast<int32_t>(negative ? -magnitude : magnitude);
  return true;
}
