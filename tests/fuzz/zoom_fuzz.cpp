// SPDX-License-Identifier: MIT
// Fuzz target: the conversion of the zoom answer, against a second reading of its rules
// written for clarity rather than speed: leading spaces, one optional sign, decimal
// digits or "$" and hexadecimal digits, nothing after them, the signed value within
// 32 bits. A refusal leaves the result untouched.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/text.h"
#include "platform/integer.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

int HexDigit(char c) {
  const std::string_view digits = "0123456789abcdef";
  const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  const size_t at = digits.find(lower);
  return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

// The value the rules give, or nothing for a refused answer.
std::optional<int32_t> Expected(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  int base = 10;
  if (!text.empty() && text.front() == '$') {
    base = 16;
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  while (text.size() > 1 && text.front() == '0') text.remove_prefix(1);   // leading zeros
  if (text.size() > 11) return std::nullopt;                             // beyond 2^32 either way
  int64_t value = 0;   // at most 11 digits: below 2^44
  for (char c : text) {
    const int digit = HexDigit(c);
    if (digit < 0 || digit >= base) return std::nullopt;
    value = value * base + digit;
  }
  if (negative) value = -value;
  if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The answer as the console gives it: the first 255 characters of the line.
  const std::string answer = CutText(std::string_view(reinterpret_cast<const char*>(data), size));
  constexpr int32_t Untouched = 0x5EED;
  int32_t result = Untouched;
  const bool converted = TextToInt32(answer, result);
  const std::optional<int32_t> expected = Expected(answer);
  FUZZ_REQUIRE(converted == expected.has_value(), "accepted or refused against the rules");
  if (converted) FUZZ_REQUIRE(result == *expected, "converted to the wrong value");
  else FUZZ_REQUIRE(result == Untouched, "a refused answer changed the result");
  return 0;
}
