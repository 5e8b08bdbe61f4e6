// SPDX-License-Identifier: MIT
// The reader of terminal replies as a stream: the same input in different pieces gives
// the same keys and replies; replies of any length go whole; a reply broken off by a
// byte that cannot be in it is dropped and the byte is a key; a start held when the
// input stops is a key if it may have been one, dropped if it was a reply begun.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console/replies.h"

namespace {

struct ReaderCase {
  const char* Name;
  std::vector<std::string> Pieces;
  std::string Keys;        // after the input ended
  bool Held;               // the reader held something when the input stopped
  bool KittyOk;
  bool Attributes;
  int AreaWidth;
};

void PrintTo(const ReaderCase& c, std::ostream* out) { *out << c.Name; }

const std::string Long(6000, 'A');

// clang-format off
const ReaderCase Cases[] = {
//  name                 pieces                                                        keys           held   kitty  attrs  width
  {"KeysOnly",           {"ab\x1b[A\x1b[1;5C"},                                        "ab\x1b[A\x1b[1;5C", false, false, false, 0},
  {"KittySplit",         {"\x1b", "_", "G", "i=31;O", "K\x1b", "\\x"},                 "x",           false, true,  false, 0},
  {"AttributesSplit",    {"a\x1b[", "?62;", "4c", "b"},                                "ab",          false, false, true,  0},
  {"SizeSplit",          {"\x1b[4;5", "20;660", "t"},                                  "",            false, false, false, 660},
  {"NotASize",           {"\x1b[8;40;110t"},                                           "\x1b[8;40;110t", false, false, false, 0},
  {"EndKeyNotASize",     {"\x1b[4", "~"},                                              "\x1b[4~",     false, false, false, 0},
  {"AltUnderscore",      {"\x1b_x"},                                                   "\x1b_x",      false, false, false, 0},
  {"KittyOver4096",      {"\x1b_Gi=31;" + Long, Long + "\x1b\\" "k"},                  "k",           false, false, false, 0},
  {"AttributesOver4096", {"\x1b[?62;" + std::string(5000, '4'), ";4c" "k"},            "k",           false, false, true,  0},
  {"NoTerminator",       {"\x1b_Gi=31;AAAA", "\x1b[?62;4c" "k"},                       "k",           false, false, true,  0},
  {"BrokenByAControl",   {"\x1b_Gi=31;AA\r" "k"},                                      "\rk",         false, false, false, 0},
  {"BrokenAttributes",   {"\x1b[?6x"},                                                 "x",           false, false, false, 0},
  {"BelEndsKitty",       {"\x1b_Gi=31;OK\x07" "k"},                                    "k",           false, true,  false, 0},
  {"HeldEscapeIsAKey",   {"k\x1b"},                                                    "k\x1b",       true,  false, false, 0},
  {"HeldStartIsAKey",    {"\x1b[1;"},                                                  "\x1b[1;",     true,  false, false, 0},
  {"ReplyBegunDropped",  {"k\x1b_Gi=31;O"},                                            "k",           true,  false, false, 0},
};
// clang-format on

class Reader : public testing::TestWithParam<ReaderCase> {};

TEST_P(Reader, TakesTheRepliesOutHoweverTheyAreSplit) {
  const ReaderCase& c = GetParam();
  ReplyReader pieces;
  std::string keys;
  TerminalReplies replies;
  std::string whole;
  for (const std::string& piece : c.Pieces) {
    FilterReplies(pieces, piece, keys, replies);
    whole += piece;
  }
  EXPECT_EQ(ReaderBusy(pieces), c.Held);
  EndReply(pieces, keys);
  EXPECT_FALSE(ReaderBusy(pieces));
  EXPECT_EQ(keys, c.Keys);
  EXPECT_EQ(replies.KittyOk, c.KittyOk);
  EXPECT_EQ(replies.Attributes, c.Attributes);
  EXPECT_EQ(replies.AreaWidth, c.AreaWidth);

  ReplyReader byBytes;
  std::string byteKeys;
  TerminalReplies byteReplies;
  for (char byte : whole) FilterReplies(byBytes, std::string_view(&byte, 1), byteKeys, byteReplies);
  EndReply(byBytes, byteKeys);
  EXPECT_EQ(byteKeys, keys) << "byte by byte";
  EXPECT_EQ(byteReplies.Attributes, replies.Attributes) << "byte by byte";
}

INSTANTIATE_TEST_SUITE_P(Streams, Reader, testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(ReaderAttributes, KeepsTheParametersOfALongReplyThatMatter) {
  ReplyReader reader;
  std::string keys;
  TerminalReplies replies;
  FilterReplies(reader, "\x1b[?63;1;2;4;" + std::string(6000, '9') + ";22c", keys, replies);
  EXPECT_TRUE(replies.Attributes);
  EXPECT_TRUE(HasAttribute(replies, 4));
  EXPECT_FALSE(HasAttribute(replies, 42));
  EXPECT_EQ(keys, "");
}

}  // namespace
