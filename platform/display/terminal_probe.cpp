// SPDX-License-Identifier: MIT
// The question that tells an image terminal, and what its replies mean.
#include "platform/display/terminal_probe.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>

namespace {

// Every terminal answers the attributes, which end the wait, so the deadline matters only
// for one that answers nothing; it is long enough for a round trip over a slow link.
constexpr int ProbeDeadlineMs = 2000;

// A 1x1 RGB image that is only queried (a=q): a kitty terminal answers OK, others
// ignore the whole string.
constexpr std::string_view KittyQuery = "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\";
constexpr std::string_view AreaReport = "\x1b[14t";
constexpr std::string_view CellReport = "\x1b[16t";
constexpr std::string_view Attributes = "\x1b[c";

bool StartsWith(const char* text, std::string_view prefix) {
  return text != nullptr && std::string_view(text).starts_with(prefix);
}

bool NonEmpty(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

// The kernel knows the size in pixels when the terminal told it.
bool KernelKnowsPixels() {
  winsize size{};
  return ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_xpixel > 0 && size.ws_ypixel > 0;
}

// Inside tmux or screen only the multiplexer's own answers count, and the kitty query
// is never sent there (tmux shows it as the pane's title).
bool InsideMultiplexer() {
  const char* term = std::getenv("TERM");
  return NonEmpty("TMUX") || NonEmpty("STY") || StartsWith(term, "screen") || StartsWith(term, "tmux");
}

}  // namespace

bool TerminalMayBeAsked(const char* term) {
  return term != nullptr && *term != '\0' && std::string_view(term) != "dumb";
}

std::string ProbeQuery(bool multiplexer, bool sizeReports) {
  std::string query;
  if (!multiplexer) query += KittyQuery;
  if (sizeReports) {
    query += AreaReport;
    query += CellReport;
  }
  query += Attributes;
  return query;
}

TerminalAbilities AbilitiesFrom(const TerminalReplies& replies, bool multiplexer) {
  TerminalAbilities abilities;
  if (!replies.Attributes) return abilities;    // no answer: no image terminal
  abilities.Kitty = !multiplexer && replies.KittyOk;
  abilities.Sixel = HasAttribute(replies, 4);
  abilities.AreaWidth = replies.AreaWidth;
  abilities.AreaHeight = replies.AreaHeight;
  abilities.CellWidth = replies.CellWidth;
  abilities.CellHeight = replies.CellHeight;
  return abilities;
}

TerminalAbilities ProbeTerminal() {
  if (!TerminalMayBeAsked(std::getenv("TERM"))) return {};
  const bool multiplexer = InsideMultiplexer();
  TerminalReplies replies;
  ConsoleQueryTerminal(ProbeQuery(multiplexer, !KernelKnowsPixels()), ProbeDeadlineMs, replies);
  return AbilitiesFrom(replies, multiplexer);
}
