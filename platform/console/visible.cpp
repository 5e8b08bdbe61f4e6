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

}  // namespace

std::string VisibleText(std::string_view text) {
  std::string out;
  for (size_t at = 0; at < text.size();) {
    const size_t length = CharLength(text, at);
    const std::string_view character = text.substr(at, length);
    const auto first = static_cast<unsigned char>(character[0]);
    if (IsC1(character)) AppendHigh(out, static_cast<unsigned char>(character[1]));
    else if (length > 1) out += character;
    else if (first >= 0x80) AppendHigh(out, first);
    else AppendLow(out, first);
    at += length;
  }
  return out;
}
