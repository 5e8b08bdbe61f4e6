// SPDX-License-Identifier: MIT
// Arguments at the command line's limits: the longest function a text holds, a function
// one character longer (cut, it would be another function), and an argument of 100 KB
// with how a usage message shows it.
#pragma once

#include <string>

inline const std::string LongestFunction = "x" + [] {
  std::string terms;
  for (int i = 0; i < 127; ++i) terms += "+1";
  return terms;
}();
inline const std::string TooLongFunction = LongestFunction + "0";
inline const std::string HugeArgument = "--" + std::string(100000, 'y');
inline const std::string HugeArgumentShown =
    "talvir: unknown option '--" + std::string(58, 'y') + "...'; usage: ";
