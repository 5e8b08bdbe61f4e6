// SPDX-License-Identifier: MIT
// Replies of the terminal to the program's queries: recognised among the keys typed
// ahead and taken out of them, so that no reply ever reaches a prompt. The reader sees
// the input as it streams in: a reply split over reads is put together, one of any length
// is dropped whole, and a start that may still become a reply is held back until it is
// one or cannot be. Asking is one write and a read with a deadline; a reply that comes
// later still is taken out when it arrives. Pure recognition and the query on given
// descriptors, for tests through a pty.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console/pacing.h"

// What the terminal said, as far as it answered.
struct TerminalReplies {
  bool Attributes = false;        // the primary device attributes came (the last reply)
  std::vector<int> AttributeList; // their parameters, after the "?"
  bool KittyReplied = false;      // a kitty graphics reply came
  bool KittyOk = false;           // and it said OK
  int AreaWidth = 0;              // the text area in pixels (0: not said)
  int AreaHeight = 0;
  int CellWidth = 0;              // one character cell in pixels (0: not said)
  int CellHeight = 0;
};

enum ReaderState : int {
  rdKeys,         // between replies: keys pass, an Escape may start a reply
  rdKitty,        // inside APC G ... ST (or BEL)
  rdAttributes,   // inside CSI ? n;... c
};

// The reader of the terminal's input, carried from one read to the next.
struct ReplyReader {
  int State = rdKeys;
  std::string Held;              // rdKeys: the start of what may become a reply
  std::string Payload;           // rdKitty: the first bytes of the reply's payload
  bool Escape = false;           // rdKitty: an Escape came, "\" would end the reply
  std::vector<int> Numbers;      // rdAttributes: the parameters so far
  size_t Unfinished = 0;         // bytes of the reply not complete yet (held or taken)
  PaceClock::time_point LastByte{};
};

// Feeds bytes to the reader: the keys among them are appended to keys in their order,
// the replies complete by now are recorded in replies.
void FilterReplies(ReplyReader& reader, std::string_view bytes, std::string& keys,
                   TerminalReplies& replies);

// Whether the reader holds back bytes or is inside a reply.
bool ReaderBusy(const ReplyReader& reader);

// The input stopped in the middle of a reply: a start that may have been a key goes to
// keys, a reply begun (clearly one) is dropped.
void EndReply(ReplyReader& reader, std::string& keys);

enum ReplyScan : int {
  rsNone,       // no reply, nothing that could become one
  rsPartial,    // the bytes end with the start of what may be a reply
};

// Takes every complete reply out of bytes from `from` on and records it in replies;
// the other bytes stay in their order. Tells whether the bytes end with a possible
// reply not yet complete (left in bytes). For bytes read whole.
ReplyScan TakeReplies(std::string& bytes, size_t from, TerminalReplies& replies);

// Writes query to outFd in one write, then reads inFd until the primary device
// attributes reply came or deadlineMs passed, through the terminal's reader (started
// afresh), keys to typeAhead. Keys typed before and between the replies stay in
// typeAhead in their order. False when the attributes reply did not come in time: then
// its late arrival is still expected.
bool QueryTerminal(int inFd, int outFd, std::string_view query, int deadlineMs,
                   std::string& typeAhead, TerminalReplies& replies);

// Whether DA1's parameter list holds value as a whole parameter.
bool HasAttribute(const TerminalReplies& replies, int value);

// A reply expected late: the console takes it out of its input when it comes.
void ExpectLateReply(bool expected);
bool LateReplyExpected();

// Takes late replies out of bytes read whole from `from` on, while one is expected.
void SwallowLateReplies(std::string& typeAhead, size_t from);

// How long a reply's pieces may be apart: a start held longer is no reply (or a dead one).
constexpr int ReplyHoldMs = 500;
constexpr int LoneEscapeHoldMs = 100;

// The terminal's input from now on goes through its reader (the terminal was asked).
void WatchReplies(bool watched);
bool RepliesWatched();

// Bytes read from the terminal: through its reader into typeAhead while replies are
// watched. A reply held longer than ReplyHoldMs since its last byte is ended first.
void TakeTerminalInput(std::string_view bytes, std::string& typeAhead);

// Milliseconds until what the terminal's reader holds is ended (0: now); -1 when it
// holds nothing.
int ReplyHoldLeftMs();

// Ends what the terminal's reader holds (EndReply) into typeAhead.
void EndHeldReply(std::string& typeAhead);

// Whether a reply is still on its way: begun, or the late attributes expected.
bool ReplyPending();
