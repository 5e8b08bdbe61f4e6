// Questions to the terminal: asked in raw mode, so that the replies are neither echoed
// nor held back for a line, with the keys typed meanwhile kept for the next read.
#include <unistd.h>

#include "platform/console.h"
#include "platform/console/input.h"
#include "platform/console/terminal.h"

bool ConsoleQueryTerminal(std::string_view query, int deadlineMs, TerminalReplies& replies) {
  if (!Terminal.Input || !Terminal.Output) return false;
  SetReadRaw(true);
  const bool answered =
      QueryTerminal(STDIN_FILENO, STDOUT_FILENO, query, deadlineMs, TypeAhead, replies);
  SetReadRaw(false);
  ExpectLateReply(!answered);
  return answered;
}
