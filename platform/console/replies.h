// Replies of the terminal to the program's queries: recognised among the keys typed
// ahead and taken out of them, so that no reply ever reaches a prompt. Asking is one
// write and a read with a deadline; a reply that comes later still is swallowed when it
// arrives. Pure recognition and the query on given descriptors, for tests through a pty.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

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

enum ReplyScan : int {
  rsNone,       // no reply, nothing that could become one
  rsPartial,    // the bytes end with the start of what may be a reply
};

// Takes every complete reply out of bytes from `from` on and records it in replies;
// the other bytes stay in their order. Tells whether the bytes end with a possible
// reply not yet complete.
ReplyScan TakeReplies(std::string& bytes, size_t from, TerminalReplies& replies);

// Writes query to outFd in one write, then reads inFd into typeAhead until the primary
// device attributes reply came or deadlineMs passed, taking the replies out. Keys typed
// before and between the replies stay in typeAhead in their order. False when the
// attributes reply did not come in time: then its late arrival is still expected.
bool QueryTerminal(int inFd, int outFd, std::string_view query, int deadlineMs,
                   std::string& typeAhead, TerminalReplies& replies);

// Whether DA1's parameter list holds value as a whole parameter.
bool HasAttribute(const TerminalReplies& replies, int value);

// A reply expected late: the console takes it out of its input when it comes.
void ExpectLateReply(bool expected);
bool LateReplyExpected();

// Takes late replies out of the console's input from `from` on, while one is expected.
void SwallowLateReplies(std::string& typeAhead, size_t from);
