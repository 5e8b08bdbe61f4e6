// A program run in a pseudo-terminal of its own, as a user runs it in a terminal: bytes
// typed in, everything it writes read back, within deadlines.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

struct PtyChild {
  pid_t Pid = -1;
  int Master = -1;
  std::string Output;     // everything written to the terminal so far
};

// Starts arguments[0] (looked up in PATH) with the given whole environment on a new
// pseudo-terminal of 80 x 24; false if it could not be started.
bool StartInPty(PtyChild& child, const std::vector<std::string>& arguments,
                const std::vector<std::string>& environment);

// Types the bytes; false if the terminal no longer takes them.
bool Type(PtyChild& child, std::string_view bytes);

// Reads until text has been written count times, at most timeoutMs; true when it was.
bool WaitForPtyText(PtyChild& child, std::string_view text, int count, int timeoutMs);

// Kills the child's process group, reaps it and closes the terminal; safe to repeat.
void StopPtyChild(PtyChild& child);
