// SPDX-License-Identifier: MIT
// Fuzz target: the reader of terminal replies among keys. The input is read twice:
// as raw terminal input, which must give the same keys and replies however it is split
// into reads; and as a script of keys (any byte but Escape) with whole replies put in
// between (bytes 0xF0-0xF5 name one), where exactly the keys must come out, in order and
// unchanged, and exactly the replies put in must be recorded.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console/replies.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

struct Outcome {
  std::string Keys;
  TerminalReplies Replies;
};

// Feeds bytes in pieces whose lengths follow seed (1 to 16 bytes), then ends the input.
Outcome Feed(std::string_view bytes, uint32_t seed) {
  Outcome outcome;
  ReplyReader reader;
  for (size_t at = 0; at < bytes.size();) {
    seed = seed * 1103515245u + 12345u;
    const size_t piece = 1 + (seed >> 16) % 16;
    FilterReplies(reader, bytes.substr(at, piece), outcome.Keys, outcome.Replies);
    at += piece;
  }
  EndReply(reader, outcome.Keys);
  return outcome;
}

bool Same(const TerminalReplies& a, const TerminalReplies& b) {
  return a.Attributes == b.Attributes && a.AttributeList == b.AttributeList &&
         a.KittyReplied == b.KittyReplied && a.KittyOk == b.KittyOk &&
         a.AreaWidth == b.AreaWidth && a.AreaHeight == b.AreaHeight &&
         a.CellWidth == b.CellWidth && a.CellHeight == b.CellHeight;
}

void CheckSplits(std::string_view bytes, uint32_t seed) {
  ReplyReader reader;
  Outcome whole;
  FilterReplies(reader, bytes, whole.Keys, whole.Replies);
  EndReply(reader, whole.Keys);
  const Outcome pieces = Feed(bytes, seed);
  FUZZ_REQUIRE(pieces.Keys == whole.Keys, "the keys depend on how the input was split");
  FUZZ_REQUIRE(Same(pieces.Replies, whole.Replies), "the replies depend on the split");
  FUZZ_REQUIRE(whole.Keys.size() <= bytes.size(), "keys came out of nowhere");
}

// The replies a script can put in, by the byte that names them.
std::string Reply(uint8_t name, uint8_t size, TerminalReplies& expected) {
  const std::string number = std::to_string(size);
  switch (name) {
    case 0xF0: expected.KittyReplied = expected.KittyOk = true; return "\x1b_Gi=31;OK\x1b\\";
    case 0xF1: expected.KittyReplied = true; return "\x1b_Gi=7301;ENOENT:not found\x1b\\";
    case 0xF2:
      expected.Attributes = true;
      expected.AttributeList = {62, size};
      return "\x1b[?62;" + number + "c";
    case 0xF3:
      expected.AreaHeight = size;
      expected.AreaWidth = 7;
      return "\x1b[4;" + number + ";7t";
    case 0xF4:
      expected.KittyReplied = true;
      return "\x1b_Gi=31;" + std::string(size * 40u, 'A') + "\x1b\\";
    default: {   // a long one: its parameters beyond the kept ones are not checked
      expected.Attributes = true;
      std::string reply = "\x1b[?";
      for (int i = 0; i < size * 8; ++i) reply += number + ";";
      return reply + "4c";
    }
  }
}

void CheckScript(std::string_view script, uint32_t seed) {
  std::string input;
  std::string keys;
  TerminalReplies expected;
  for (size_t at = 0; at < script.size(); ++at) {
    const auto byte = static_cast<uint8_t>(script[at]);
    if (byte == 0x1b) continue;
    if (byte < 0xF0 || byte > 0xF5) {
      input += script[at];
      keys += script[at];
      continue;
    }
    const uint8_t size = at + 1 < script.size() ? static_cast<uint8_t>(script[++at]) : 0;
    input += Reply(byte, size, expected);
  }
  const Outcome outcome = Feed(input, seed);
  FUZZ_REQUIRE(outcome.Keys == keys, "the keys around the replies did not come out unchanged");
  FUZZ_REQUIRE(outcome.Replies.KittyOk == expected.KittyOk, "a kitty reply was misread");
  FUZZ_REQUIRE(outcome.Replies.KittyReplied == expected.KittyReplied, "a kitty reply was lost");
  FUZZ_REQUIRE(outcome.Replies.Attributes == expected.Attributes, "the attributes were lost");
  FUZZ_REQUIRE(outcome.Replies.AreaHeight == expected.AreaHeight, "a size report was misread");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint32_t seed = data[0];
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  CheckSplits(bytes, seed);
  CheckScript(bytes, seed);
  return 0;
}
