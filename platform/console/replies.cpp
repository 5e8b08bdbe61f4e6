// SPDX-License-Identifier: MIT
// The reader of terminal replies among the input: the kitty graphics reply (APC G ... ST),
// the primary device attributes (CSI ? ... c) and the window-size reports (CSI 4 ; h ; w t,
// CSI 6 ; h ; w t) are recognised and taken out; anything else is a key and passes. One
// byte at a time, so the result never depends on how the input was split into reads.
#include "platform/console/replies.h"

namespace {

constexpr char Esc = '\x1b';
constexpr char Bel = '\x07';
constexpr size_t LongestHeld = 64;       // a window-size report held longer: not one
constexpr size_t KeptPayload = 256;      // of a kitty reply, enough for its answer
constexpr size_t KeptNumbers = 64;       // attribute parameters kept

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

void FeedByte(ReplyReader& reader, char c, std::string& keys, TerminalReplies& replies);

void Finish(ReplyReader& reader) {
  reader.State = rdKeys;
  reader.Held.clear();
  reader.Payload.clear();
  reader.Escape = false;
  reader.Numbers.clear();
  reader.Unfinished = 0;
}

// "i=31;OK": the part after the first semicolon is the answer.
bool KittySaysOk(std::string_view payload) {
  const size_t semicolon = payload.find(';');
  return semicolon != std::string_view::npos && payload.substr(semicolon + 1) == "OK";
}

// Parameters "n;n;..." of the bytes; false when another byte is among them.
bool ParseNumbers(std::string_view text, std::vector<int>& numbers) {
  numbers.assign(1, 0);
  for (char c : text) {
    if (c == ';') {
      numbers.push_back(0);
    } else if (IsDigit(c)) {
      int& last = numbers.back();
      last = last > 100000 ? last : last * 10 + (c - '0');
    } else {
      return false;
    }
  }
  return true;
}

void AddDigit(std::vector<int>& numbers, char c) {
  if (numbers.empty()) numbers.push_back(0);
  if (c == ';') {
    if (numbers.size() < KeptNumbers) numbers.push_back(0);
    return;
  }
  int& last = numbers.back();
  last = last > 100000 ? last : last * 10 + (c - '0');
}

enum HeldKind : int { hkMaybe, hkNot, hkKitty, hkAttributes, hkSize };

// What the held bytes (an Escape and what followed it) are so far.
HeldKind Classify(std::string_view held) {
  if (held.size() < 3) {
    if (held.size() < 2 || held[1] == '_' || held[1] == '[') return hkMaybe;
    return hkNot;
  }
  if (held[1] == '_') return held[2] == 'G' ? hkKitty : hkNot;
  if (held[1] != '[') return hkNot;
  if (held[2] == '?') return hkAttributes;
  const char last = held.back();
  if (IsDigit(last) || last == ';') return held.size() < LongestHeld ? hkMaybe : hkNot;
  std::vector<int> n;
  const bool numbers = last == 't' && ParseNumbers(held.substr(2, held.size() - 3), n);
  return numbers && n.size() == 3 && (n[0] == 4 || n[0] == 6) ? hkSize : hkNot;
}

void RecordSize(std::string_view held, TerminalReplies& replies) {
  std::vector<int> n;
  ParseNumbers(held.substr(2, held.size() - 3), n);
  (n[0] == 4 ? replies.AreaHeight : replies.CellHeight) = n[1];
  (n[0] == 4 ? replies.AreaWidth : replies.CellWidth) = n[2];
}

// Not a reply: its Escape is a key, the bytes after it are read again.
void Release(ReplyReader& reader, std::string& keys, TerminalReplies& replies) {
  const std::string rest = reader.Held.substr(1);
  Finish(reader);
  keys += Esc;
  for (char c : rest) FeedByte(reader, c, keys, replies);
}

void FeedHeld(ReplyReader& reader, char c, std::string& keys, TerminalReplies& replies) {
  if (reader.Held.empty() && c != Esc) {
    keys += c;
    return;
  }
  reader.Held += c;
  reader.Unfinished = reader.Held.size();
  switch (Classify(reader.Held)) {
    case hkMaybe: return;
    case hkNot: Release(reader, keys, replies); return;
    case hkSize: RecordSize(reader.Held, replies); Finish(reader); return;
    case hkKitty: reader.State = rdKitty; break;
    case hkAttributes: reader.State = rdAttributes; break;
  }
  reader.Held.clear();
}

// A reply broken off by a byte that cannot be in it: what came of it is dropped, the
// byte is read again between replies.
void BreakOff(ReplyReader& reader, char c, std::string& keys, TerminalReplies& replies) {
  Finish(reader);
  FeedByte(reader, c, keys, replies);
}

void FeedKitty(ReplyReader& reader, char c, std::string& keys, TerminalReplies& replies) {
  if (reader.Escape) {
    if (c != '\\') {
      Finish(reader);
      FeedByte(reader, Esc, keys, replies);
      FeedByte(reader, c, keys, replies);
      return;
    }
  } else if (c == Esc) {
    reader.Escape = true;
    return;
  }
  if (reader.Escape || c == Bel) {
    replies.KittyReplied = true;
    replies.KittyOk = replies.KittyOk || KittySaysOk(reader.Payload);
    Finish(reader);
    return;
  }
  if (c < 0x20 || c > 0x7E) return BreakOff(reader, c, keys, replies);
  if (reader.Payload.size() < KeptPayload) reader.Payload += c;
}

void FeedAttributes(ReplyReader& reader, char c, std::string& keys, TerminalReplies& replies) {
  if (IsDigit(c) || c == ';') {
    AddDigit(reader.Numbers, c);
    return;
  }
  if (c != 'c') return BreakOff(reader, c, keys, replies);
  replies.Attributes = true;
  replies.AttributeList = reader.Numbers.empty() ? std::vector<int>{0} : reader.Numbers;
  Finish(reader);
}

void FeedByte(ReplyReader& reader, char c, std::string& keys, TerminalReplies& replies) {
  if (reader.State == rdKeys) return FeedHeld(reader, c, keys, replies);
  ++reader.Unfinished;
  if (reader.State == rdKitty) return FeedKitty(reader, c, keys, replies);
  FeedAttributes(reader, c, keys, replies);
}

}  // namespace

void FilterReplies(ReplyReader& reader, std::string_view bytes, std::string& keys,
                   TerminalReplies& replies) {
  for (char c : bytes) FeedByte(reader, c, keys, replies);
}

bool ReaderBusy(const ReplyReader& reader) {
  return reader.State != rdKeys || !reader.Held.empty();
}

void EndReply(ReplyReader& reader, std::string& keys) {
  if (reader.State == rdKeys) keys += reader.Held;
  Finish(reader);
}

ReplyScan TakeReplies(std::string& bytes, size_t from, TerminalReplies& replies) {
  ReplyReader reader;
  std::string kept = bytes.substr(0, from);
  FilterReplies(reader, std::string_view(bytes).substr(from), kept, replies);
  kept += std::string_view(bytes).substr(bytes.size() - reader.Unfinished);
  bytes = std::move(kept);
  return ReaderBusy(reader) ? rsPartial : rsNone;
}

bool HasAttribute(const TerminalReplies& replies, int value) {
  for (int parameter : replies.AttributeList)
    if (parameter == value) return true;
  return false;
}
