// SPDX-License-Identifier: MIT
// Caret notation for the control characters of a text.
#include "platform/console/visible.h"

#include "platform/console/keys.h"

namespace {

// One byte below 0x80: a control in caret notation, anything else as it is.
void AppendLow(std::string& out, unsigned char byte) {
  if (byte == 0x7F) {
    out += "^?";
  } else if (byte < 0x20) {
    out += '^';
    out += static_cast<char>(byte + 0x40);
  } else {
    out += static_cast<char>(byte);
  }
}

// A byte from 0x80 on, as meta and the byte below it.
void AppendHigh(std::string& out, unsigned char byte) {
  out += "M-";
  AppendLow(out, static_cast<unsigned char>(byte - 0x80));
}

// The C1 controls in UTF-8: 0xC2 then 0x80 to 0x9F.
bool IsC1(std::string_view character) {
  return character.size() == 2 && static_cast<unsigned char>(character[0]) == 0xC2 &&
         static_cast<unsigned char>(character[1]) < 0xA0;
}

// One character of the text as it is shown: a printable one as it is (UTF-8 included),
// a control or a stray byte in caret notation (all of it ASCII, one character a byte).
std::string VisibleCharacter(std::string_view character) {
  std::string out;
  const auto first = static_cast<unsigned char>(character[0]);
  if (IsC1(character)) AppendHigh(out, static_cast<unsigned char>(character[1]));
  else if (character.size() > 1) out += character;
  else if (first >= 0x80) AppendHigh(out, first);
  else AppendLow(out, first);
  return out;
}

}  // namespace

std::string VisibleText(std::string_view text) { return VisibleText(text, std::string::npos); }

std::string VisibleText(std::string_view text, size_t maxChars) {
  std::string out;
  size_t chars = 0;
  for (size_t at = 0; at < text.size();) {
    const size_t length = CharLength(text, at);
    const std::string piece = VisibleCharacter(text.substr(at, length));
    const size_t pieceChars = length > 1 && piece.size() == length ? 1 : piece.size();
    if (pieceChars > maxChars - chars) break;
    out += piece;
    chars += pieceChars;
    at += length;
  }
  return out;
}
