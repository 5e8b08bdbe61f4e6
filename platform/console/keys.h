// SPDX-License-Identifier: MIT
// Keys from the terminal: the decoding of the bytes a terminal sends (UTF-8 characters,
// control characters, escape sequences) into one key each, and the screen width of a
// character. Pure: no I/O.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

enum KeyKind : int {
  kyNone,          // nothing usable: an unknown sequence, a stray byte, a control character
  kyChar,          // a printable character, its UTF-8 bytes in Text
  kyEnter,
  kyBackspace,
  kyDelete,
  kyLeft,
  kyRight,
  kyHome,
  kyEnd,
  kyUp,
  kyDown,
  kyKillToEnd,     // Ctrl-K
  kyKillToStart,   // Ctrl-U
  kyEndOfInput,    // the terminal's end-of-file character (Ctrl-D)
  kyBreak,         // the terminal's interrupt character (Ctrl-C)
  kySuspend,       // the terminal's suspend character (Ctrl-Z)
  kyEscape,        // Escape on its own
};

struct Key {
  KeyKind Kind = kyNone;
  std::string Text;     // the character's bytes, for kyChar
};

// The terminal's own special characters (from its settings); 0 switches one off.
struct ControlChars {
  unsigned char Break = 0x03;
  unsigned char Suspend = 0x1A;
  unsigned char EndOfInput = 0x04;
  unsigned char Erase = 0x7F;
};

struct DecodedKey {
  Key Decoded;
  size_t Used = 0;      // bytes taken; 0: the bytes so far start a key not yet complete
};

// Decodes the first key of bytes (not empty). With final set no more bytes follow for
// now, so an incomplete start is decoded as what it is (a lone Escape, a stray byte).
DecodedKey DecodeKey(std::string_view bytes, const ControlChars& controls, bool final);

// The number of bytes of the UTF-8 character that starts at text[at] (1 for a stray byte).
size_t CharLength(std::string_view text, size_t at);

// Screen cells of the UTF-8 text: 1 a character, 2 the wide East Asian ones,
// 0 the combining marks.
int TextCells(std::string_view text);

// Characters of the UTF-8 text.
int CharCount(std::string_view text);
