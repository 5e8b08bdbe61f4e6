// Terminal replies among the input: the kitty graphics reply (APC G ... ST), the primary
// device attributes (CSI ? ... c) and the window-size reports (CSI 4 ; h ; w t, CSI 6 ;
// h ; w t) are recognised and taken out; anything else is a key and stays.
#include "platform/console/replies.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "platform/console/pacing.h"
#include "platform/console/write_all.h"

namespace {

constexpr char Esc = '\x1b';
constexpr size_t LongestReply = 4096;   // longer: not a reply, the bytes are keys

bool LateExpected = false;

enum MatchKind : int { mkNo, mkPartial, mkKitty, mkAttributes, mkSize };

struct Match {
  MatchKind Kind = mkNo;
  size_t Length = 0;
  std::vector<int> Numbers;
  std::string_view Payload;
};

Match Only(MatchKind kind) {
  Match match;
  match.Kind = kind;
  return match;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Parameters "n;n;...": digits and semicolons from at on; the position of the first
// other byte, or npos when the bytes end first.
size_t ReadNumbers(std::string_view bytes, size_t at, std::vector<int>& numbers) {
  numbers.assign(1, 0);
  for (; at < bytes.size() && at < LongestReply; ++at) {
    const char c = bytes[at];
    if (c == ';') {
      numbers.push_back(0);
    } else if (IsDigit(c)) {
      int& last = numbers.back();
      last = last > 100000 ? last : last * 10 + (c - '0');
    } else {
      return at;
    }
  }
  return std::string_view::npos;
}

// APC G payload ST, starting at the Escape.
Match MatchKitty(std::string_view bytes) {
  if (bytes.size() < 3) return Only(mkPartial);
  if (bytes[2] != 'G') return Only(mkNo);
  const size_t end = bytes.find("\x1b\\", 3);
  if (end == std::string_view::npos)
    return Only(bytes.size() < LongestReply ? mkPartial : mkNo);
  Match match = Only(mkKitty);
  match.Length = end + 2;
  match.Payload = bytes.substr(3, end - 3);
  return match;
}

// CSI ? n;... c, or CSI 4;h;w t / CSI 6;h;w t, starting at the Escape.
Match MatchControl(std::string_view bytes) {
  if (bytes.size() < 3) return Only(mkPartial);
  const bool query = bytes[2] == '?';
  Match match;
  const size_t final = ReadNumbers(bytes, query ? 3 : 2, match.Numbers);
  if (final == std::string_view::npos) return Only(bytes.size() < LongestReply ? mkPartial : mkNo);
  match.Length = final + 1;
  const std::vector<int>& n = match.Numbers;
  if (query && bytes[final] == 'c') match.Kind = mkAttributes;
  const bool size = n.size() == 3 && (n[0] == 4 || n[0] == 6) && final > 2;
  if (!query && bytes[final] == 't' && size) match.Kind = mkSize;
  return match;
}

Match MatchReply(std::string_view bytes) {
  if (bytes.size() < 2) return Only(mkPartial);
  if (bytes[1] == '_') return MatchKitty(bytes);
  if (bytes[1] == '[') return MatchControl(bytes);
  return Only(mkNo);
}

// "i=31;OK": the part after the first semicolon is the answer.
bool KittySaysOk(std::string_view payload) {
  const size_t semicolon = payload.find(';');
  return semicolon != std::string_view::npos && payload.substr(semicolon + 1) == "OK";
}

void Record(const Match& match, TerminalReplies& replies) {
  switch (match.Kind) {
    case mkKitty:
      replies.KittyReplied = true;
      replies.KittyOk = replies.KittyOk || KittySaysOk(match.Payload);
      break;
    case mkAttributes:
      replies.Attributes = true;
      replies.AttributeList = match.Numbers;
      break;
    case mkSize:
      (match.Numbers[0] == 4 ? replies.AreaHeight : replies.CellHeight) = match.Numbers[1];
      (match.Numbers[0] == 4 ? replies.AreaWidth : replies.CellWidth) = match.Numbers[2];
      break;
    default: break;
  }
}

using Clock = PaceClock;

enum ReadOutcome : int { roData, roNothing, roEnd };

// Reads what inFd has within timeoutMs into bytes. A signal only shortens the wait; the
// end of input or an error ends the query.
ReadOutcome ReadSome(int inFd, int timeoutMs, std::string& bytes) {
  pollfd watched{inFd, POLLIN, 0};
  const int ready = poll(&watched, 1, timeoutMs);
  if (ready < 0) return errno == EINTR ? roNothing : roEnd;
  if (ready == 0) return roNothing;
  char buffer[512];
  const ssize_t got = read(inFd, buffer, sizeof buffer);
  if (got > 0) {
    bytes.append(buffer, static_cast<size_t>(got));
    return roData;
  }
  return got < 0 && (errno == EINTR || errno == EAGAIN) ? roNothing : roEnd;
}

}  // namespace

ReplyScan TakeReplies(std::string& bytes, size_t from, TerminalReplies& replies) {
  for (size_t at = bytes.find(Esc, from); at != std::string::npos; at = bytes.find(Esc, at)) {
    const Match match = MatchReply(std::string_view(bytes).substr(at));
    if (match.Kind == mkPartial) return rsPartial;
    if (match.Kind == mkNo) {
      ++at;
      continue;
    }
    Record(match, replies);
    bytes.erase(at, match.Length);
  }
  return rsNone;
}

bool QueryTerminal(int inFd, int outFd, std::string_view query, int deadlineMs,
                   std::string& typeAhead, TerminalReplies& replies) {
  const size_t start = typeAhead.size();
  if (!WriteAllBytes(outFd, query.data(), query.size())) return true;     // nothing asked: nothing to wait for
  const Clock::time_point end = Clock::now() + std::chrono::milliseconds(deadlineMs);
  while (!replies.Attributes) {
    const int left = MillisecondsLeft(end);
    if (left == 0) break;
    const ReadOutcome outcome = ReadSome(inFd, left, typeAhead);
    if (outcome == roEnd) break;
    if (outcome == roData) TakeReplies(typeAhead, start, replies);
  }
  return replies.Attributes;
}

bool HasAttribute(const TerminalReplies& replies, int value) {
  for (int parameter : replies.AttributeList)
    if (parameter == value) return true;
  return false;
}

void ExpectLateReply(bool expected) { LateExpected = expected; }

bool LateReplyExpected() { return LateExpected; }

void SwallowLateReplies(std::string& typeAhead, size_t from) {
  if (!LateExpected) return;
  TerminalReplies late;
  TakeReplies(typeAhead, from, late);
  if (late.Attributes) LateExpected = false;
}
