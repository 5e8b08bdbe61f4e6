// SPDX-License-Identifier: MIT
// Key decoding: one key from the start of the bytes a terminal sent, and the screen
// width of UTF-8 text.
#include "platform/console/keys.h"

#include <array>

namespace {

constexpr unsigned char EscapeByte = 0x1B;
constexpr size_t LongestSequence = 32;    // longer escape sequences are dropped whole

// Control characters with a fixed meaning, after the terminal's own ones.
struct ControlKey {
  unsigned char Byte;
  KeyKind Kind;
};
constexpr std::array<ControlKey, 12> FixedControls = {{
    // byte   key
    {0x01, kyHome},          // Ctrl-A
    {0x02, kyLeft},          // Ctrl-B
    {0x05, kyEnd},           // Ctrl-E
    {0x06, kyRight},         // Ctrl-F
    {0x08, kyBackspace},     // Ctrl-H
    {0x0A, kyEnter},         // Ctrl-J, line feed
    {0x0B, kyKillToEnd},     // Ctrl-K
    {0x0D, kyEnter},         // Ctrl-M, carriage return
    {0x0E, kyDown},          // Ctrl-N
    {0x10, kyUp},            // Ctrl-P
    {0x15, kyKillToStart},   // Ctrl-U
    {0x7F, kyBackspace},     // Delete as sent by the Backspace key
}};

// The final byte of "ESC [ ..." or "ESC O ..." without parameters, and its key.
struct FinalKey {
  char Final;
  KeyKind Kind;
};
constexpr std::array<FinalKey, 6> CursorFinals = {{
    // final  key
    {'A', kyUp},
    {'B', kyDown},
    {'C', kyRight},
    {'D', kyLeft},
    {'H', kyHome},
    {'F', kyEnd},
}};

// The number of "ESC [ n ~" and its key.
struct TildeKey {
  int Number;
  KeyKind Kind;
};
constexpr std::array<TildeKey, 5> TildeKeys = {{
    // n   key
    {1, kyHome},
    {3, kyDelete},
    {4, kyEnd},
    {7, kyHome},
    {8, kyEnd},
}};

// Ranges of code points and their width in cells (everything else is one cell).
struct CellRange {
  uint32_t First;
  uint32_t Last;
  int Cells;
};
constexpr std::array<CellRange, 17> CellRanges = {{
    //  first      last    cells
    {0x00300, 0x0036F, 0},   // combining diacritical marks
    {0x01AB0, 0x01AFF, 0},   // combining diacritical marks, extended
    {0x01DC0, 0x01DFF, 0},   // combining diacritical marks, supplement
    {0x0200B, 0x0200F, 0},   // zero-width space, joiners, marks
    {0x020D0, 0x020FF, 0},   // combining marks for symbols
    {0x0FE00, 0x0FE0F, 0},   // variation selectors
    {0x0FE20, 0x0FE2F, 0},   // combining half marks
    {0x01100, 0x0115F, 2},   // Hangul Jamo
    {0x02E80, 0x0303E, 2},   // CJK radicals, punctuation
    {0x03041, 0x033FF, 2},   // kana, CJK compatibility
    {0x03400, 0x04DBF, 2},   // CJK extension A
    {0x04E00, 0x09FFF, 2},   // CJK unified ideographs
    {0x0A000, 0x0A4CF, 2},   // Yi
    {0x0AC00, 0x0D7A3, 2},   // Hangul syllables
    {0x0F900, 0x0FAFF, 2},   // CJK compatibility ideographs
    {0x0FF00, 0x0FF60, 2},   // full-width forms
    {0x1F300, 0x1FAFF, 2},   // pictographs and emoji
}};

int CodePointCells(uint32_t codePoint) {
  if (codePoint >= 0x20000 && codePoint <= 0x3FFFD) return 2;   // CJK extensions B and on
  for (const CellRange& range : CellRanges)
    if (codePoint >= range.First && codePoint <= range.Last) return range.Cells;
  return 1;
}

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Bytes of a UTF-8 character by its first byte; 0 for a byte that cannot start one.
size_t SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// The code point of a complete, well-formed sequence; 0 when it is malformed
// (overlong, a surrogate, beyond U+10FFFF or a bad continuation byte).
uint32_t CodePoint(std::string_view sequence) {
  const auto lead = static_cast<unsigned char>(sequence[0]);
  if (sequence.size() == 1) return lead;
  uint32_t value = lead & (0x7F >> sequence.size());
  for (size_t i = 1; i < sequence.size(); ++i) {
    const auto byte = static_cast<unsigned char>(sequence[i]);
    if (!IsContinuation(byte)) return 0;
    value = (value << 6) | (byte & 0x3F);
  }
  constexpr std::array<uint32_t, 5> Lowest = {0, 0, 0x80, 0x800, 0x10000};
  if (value < Lowest[sequence.size()] || value > 0x10FFFF) return 0;
  if (value >= 0xD800 && value <= 0xDFFF) return 0;
  return value;
}

bool Printable(uint32_t codePoint) {
  return (codePoint >= 0x20 && codePoint < 0x7F) || codePoint >= 0xA0;
}

DecodedKey Decoded(KeyKind kind, size_t used) { return {{kind, {}}, used}; }

KeyKind CursorKey(char final) {
  for (const FinalKey& entry : CursorFinals)
    if (entry.Final == final) return entry.Kind;
  return kyNone;
}

// "ESC [ parameters final": the cursor keys, "n ~" keys; modifiers (";5") are ignored.
KeyKind ControlSequenceKey(std::string_view parameters, char final) {
  if (final != '~') return CursorKey(final);
  int number = 0;
  for (char c : parameters) {
    if (c < '0' || c > '9') break;
    number = number * 10 + (c - '0');
    if (number > 1000) return kyNone;
  }
  for (const TildeKey& entry : TildeKeys)
    if (entry.Number == number) return entry.Kind;
  return kyNone;
}

// bytes start with ESC [ : parameter and intermediate bytes, then one final byte.
DecodedKey DecodeControlSequence(std::string_view bytes, bool final) {
  for (size_t i = 2; i < bytes.size() && i < LongestSequence; ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (byte >= 0x40 && byte <= 0x7E)
      return Decoded(ControlSequenceKey(bytes.substr(2, i - 2), bytes[i]), i + 1);
    if (byte < 0x20 || byte > 0x3F) return Decoded(kyNone, i);   // broken off
  }
  if (bytes.size() >= LongestSequence) return Decoded(kyNone, LongestSequence);
  return final ? Decoded(kyNone, bytes.size()) : Decoded(kyNone, 0);
}

DecodedKey DecodeEscape(std::string_view bytes, bool final) {
  if (bytes.size() == 1) return final ? Decoded(kyEscape, 1) : Decoded(kyNone, 0);
  if (bytes[1] == '[') return DecodeControlSequence(bytes, final);
  if (bytes[1] == 'O') {
    if (bytes.size() == 2) return final ? Decoded(kyNone, 2) : Decoded(kyNone, 0);
    return Decoded(CursorKey(bytes[2]), 3);
  }
  // Escape and one character (Alt with a key): one key, not text. Before a control
  // character (Escape again, the break key) the Escape stands alone, so no key is lost.
  const auto next = static_cast<unsigned char>(bytes[1]);
  if (next < 0x20 || next == 0x7F) return Decoded(kyEscape, 1);
  size_t length = SequenceLength(next);
  if (length == 0 || 1 + length > bytes.size()) length = 1;
  return Decoded(kyNone, 1 + length);
}

KeyKind ControlKind(unsigned char byte, const ControlChars& controls) {
  if (byte == 0) return kyNone;
  if (byte == controls.Break) return kyBreak;
  if (byte == controls.Suspend) return kySuspend;
  if (byte == controls.EndOfInput) return kyEndOfInput;
  if (byte == controls.Erase) return kyBackspace;
  for (const ControlKey& entry : FixedControls)
    if (entry.Byte == byte) return entry.Kind;
  return kyNone;
}

DecodedKey DecodeCharacter(std::string_view bytes, bool final) {
  const size_t length = SequenceLength(static_cast<unsigned char>(bytes[0]));
  if (length == 0) return Decoded(kyNone, 1);
  if (bytes.size() < length) {
    for (size_t i = 1; i < bytes.size(); ++i)
      if (!IsContinuation(static_cast<unsigned char>(bytes[i]))) return Decoded(kyNone, i);
    return final ? Decoded(kyNone, bytes.size()) : Decoded(kyNone, 0);
  }
  const uint32_t codePoint = CodePoint(bytes.substr(0, length));
  if (codePoint == 0 || !Printable(codePoint)) return Decoded(kyNone, codePoint ? length : 1);
  return {{kyChar, std::string(bytes.substr(0, length))}, length};
}

}  // namespace

DecodedKey DecodeKey(std::string_view bytes, const ControlChars& controls, bool final) {
  const auto first = static_cast<unsigned char>(bytes[0]);
  if (first == EscapeByte) return DecodeEscape(bytes, final);
  const bool control = first < 0x20 || first == 0x7F;
  if (!control) return DecodeCharacter(bytes, final);
  const KeyKind kind = ControlKind(first, controls);
  // A carriage return and the line feed after it, as some terminals send Enter: one key.
  if (first == '\r' && kind == kyEnter && bytes.size() > 1 && bytes[1] == '\n')
    return Decoded(kyEnter, 2);
  return Decoded(kind, 1);
}

size_t CharLength(std::string_view text, size_t at) {
  const size_t length = SequenceLength(static_cast<unsigned char>(text[at]));
  if (length <= 1 || at + length > text.size()) return 1;
  return CodePoint(text.substr(at, length)) ? length : 1;
}

int TextCells(std::string_view text) {
  int cells = 0;
  for (size_t at = 0; at < text.size();) {
    const size_t length = CharLength(text, at);
    cells += length == 1 ? 1 : CodePointCells(CodePoint(text.substr(at, length)));
    at += length;
  }
  return cells;
}

int CharCount(std::string_view text) {
  int count = 0;
  for (size_t at = 0; at < text.size(); at += CharLength(text, at)) ++count;
  return count;
}
