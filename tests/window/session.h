// The real program as a child process for end-to-end tests: its standard input a pipe the
// test writes to, its two outputs collected as they come, and its end waited for.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

struct Session {
  pid_t Pid = -1;
  int Input = -1;              // the write end of the program's standard input
  int Output = -1;             // the read ends of its standard output and error
  int Errors = -1;
  std::string Written;         // everything read from standard output so far
  std::string Errored;         // and from standard error
};

// Starts the program with the given environment ("NAME=value" entries). False if it
// could not be started.
bool StartSession(Session& session, const std::string& program,
                  const std::vector<std::string>& environment);

// Writes text to the program's standard input.
bool SendInput(Session& session, std::string_view text);

// Ends the program's standard input (the end of input).
void CloseInput(Session& session);

// Reads the outputs until the standard output holds text at or after position from, at
// most timeoutMs. False if it does not appear (or the output ends first).
bool WaitForOutput(Session& session, std::string_view text, size_t from, int timeoutMs);

// Closes the input, reads the outputs to their end and waits for the program, at most
// timeoutMs (then it is killed). Its exit code, or -1 if it was killed or ended by a
// signal.
int FinishSession(Session& session, int timeoutMs);
