// SPDX-License-Identifier: MIT
// Texts: counted strings of at most MaxTextLength characters, and the longest line the
// keyboard gives. Every cut to that length goes through CutText, so no other code
// truncates by hand.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

// The most characters (bytes) a text holds; a longer one keeps its first MaxTextLength.
constexpr std::size_t MaxTextLength = 255;

// The most characters one line typed at the keyboard holds, each as many bytes as its
// UTF-8 takes; the text it is stored into still keeps MaxTextLength bytes.
constexpr int MaxLineChars = 126;

// The first MaxTextLength characters of text.
inline std::string CutText(std::string_view text) {
  return std::string(text.substr(0, MaxTextLength));
}

// The pieces joined, keeping the first MaxTextLength characters of the result.
inline std::string JoinText(std::initializer_list<std::string_view> pieces) {
  std::string joined;
  for (std::string_view piece : pieces) joined += piece;
  return CutText(joined);
}
