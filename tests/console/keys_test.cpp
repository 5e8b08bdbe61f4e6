// SPDX-License-Identifier: MIT
// Key decoding as a table: the bytes a terminal sends, whether more may follow, and the
// key they give with the bytes it takes. Then the screen width of texts.
#include <gtest/gtest.h>

#include <string>

#include "platform/console/keys.h"

namespace {

struct KeyCase {
  std::string Bytes;
  bool Final;        // no more bytes follow for now
  KeyKind Kind;
  size_t Used;       // 0: wait for more
  std::string Text;  // for kyChar
};

const KeyCase KeyCases[] = {
    // bytes                final  kind          used  text
    {"a", false, kyChar, 1, "a"},
    {"ab", false, kyChar, 1, "a"},
    {"\xc3\xa8", false, kyChar, 2, "\xc3\xa8"},
    {"\xe4\xb8\xad", false, kyChar, 3, "\xe4\xb8\xad"},
    {"\xf0\x9f\x98\x80", false, kyChar, 4, "\xf0\x9f\x98\x80"},
    {"\xc3", false, kyNone, 0, ""},                // the rest may come
    {"\xc3", true, kyNone, 1, ""},
    {"\xc3x", false, kyNone, 1, ""},               // broken off: the x is a key of its own
    {"\xff", false, kyNone, 1, ""},
    {"\xc0\x80", false, kyNone, 1, ""},            // overlong
    {"\xc2\x85", false, kyNone, 2, ""},            // a C1 control is not text
    {"\r", false, kyEnter, 1, ""},
    {"\n", false, kyEnter, 1, ""},
    {"\r\n", false, kyEnter, 2, ""},
    {"\x7f", false, kyBackspace, 1, ""},
    {"\x08", false, kyBackspace, 1, ""},
    {"\x03", false, kyBreak, 1, ""},
    {"\x1a", false, kySuspend, 1, ""},
    {"\x04", false, kyEndOfInput, 1, ""},
    {"\x01", false, kyHome, 1, ""},
    {"\x05", false, kyEnd, 1, ""},
    {"\x0b", false, kyKillToEnd, 1, ""},
    {"\x15", false, kyKillToStart, 1, ""},
    {"\x07", false, kyNone, 1, ""},
    {"\x1b", false, kyNone, 0, ""},                // an escape sequence may follow
    {"\x1b", true, kyEscape, 1, ""},
    {"\x1b\x1b[A", false, kyEscape, 1, ""},
    {"\x1b\x03", false, kyEscape, 1, ""},          // the break key after it is not lost
    {"\x1bx", false, kyNone, 2, ""},               // Alt-x
    {"\x1b[", false, kyNone, 0, ""},
    {"\x1b[", true, kyNone, 2, ""},
    {"\x1b[A", false, kyUp, 3, ""},
    {"\x1b[B", false, kyDown, 3, ""},
    {"\x1b[C", false, kyRight, 3, ""},
    {"\x1b[D", false, kyLeft, 3, ""},
    {"\x1bOH", false, kyHome, 3, ""},
    {"\x1bOF", false, kyEnd, 3, ""},
    {"\x1b[1;5D", false, kyLeft, 6, ""},           // modifiers ignored
    {"\x1b[1~", false, kyHome, 4, ""},
    {"\x1b[3~", false, kyDelete, 4, ""},
    {"\x1b[4~", false, kyEnd, 4, ""},
    {"\x1b[5~", false, kyNone, 4, ""},             // Page Up: a key, but nothing to do
    {"\x1bOP", false, kyNone, 3, ""},              // F1
    {"\x1b[1\x01", false, kyNone, 3, ""},          // broken off before the control
    {"\x1b[" + std::string(40, '1'), false, kyNone, 32, ""},
};

class KeyDecoding : public testing::TestWithParam<KeyCase> {};

TEST_P(KeyDecoding, BytesGiveOneKey) {
  const KeyCase& test = GetParam();
  const DecodedKey key = DecodeKey(test.Bytes, ControlChars{}, test.Final);
  EXPECT_EQ(key.Used, test.Used);
  if (key.Used == 0) return;
  EXPECT_EQ(key.Decoded.Kind, test.Kind);
  EXPECT_EQ(key.Decoded.Text, test.Text);
}

INSTANTIATE_TEST_SUITE_P(Table, KeyDecoding, testing::ValuesIn(KeyCases));

TEST(KeyDecoding, TheTerminalsOwnControlCharactersHold) {
  ControlChars controls;
  controls.Break = 0x18;        // stty intr ^X
  controls.Suspend = 0;         // stty susp undef
  controls.Erase = 0x08;
  EXPECT_EQ(DecodeKey("\x18", controls, false).Decoded.Kind, kyBreak);
  EXPECT_EQ(DecodeKey("\x03", controls, false).Decoded.Kind, kyNone);
  EXPECT_EQ(DecodeKey("\x1a", controls, false).Decoded.Kind, kyNone);
  EXPECT_EQ(DecodeKey("\x7f", controls, false).Decoded.Kind, kyBackspace);
}

TEST(TextWidth, CellsAndCharacters) {
  EXPECT_EQ(TextCells("sin(x)"), 6);
  EXPECT_EQ(TextCells("\xe4\xb8\xad\xe6\x96\x87"), 4);      // two wide characters
  EXPECT_EQ(TextCells("e\xcc\x81"), 1);                      // e and a combining accent
  EXPECT_EQ(CharCount("e\xcc\x81"), 2);
  EXPECT_EQ(CharCount("\xff\xfe"), 2);                      // stray bytes count one each
  EXPECT_EQ(CharCount("\xc3\xa8\xe4\xb8\xad"), 2);
}

}  // namespace
