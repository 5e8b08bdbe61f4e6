// Texts: counted strings of at most 255 characters. Every cut to that length goes
// through CutText, so no other code truncates by hand.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

constexpr std::size_t MaxTextLength = 255;

// The first 255 characters of text.
inline std::string CutText(std::string_view text) {
  return std::string(text.substr(0, MaxTextLength));
}

// The pieces joined, keeping the first 255 characters of the result.
inline std::string JoinText(std::initializer_list<std::string_view> pieces) {
  std::string joined;
  for (std::string_view piece : pieces) joined += piece;
  return CutText(joined);
}
