// SPDX-License-Identifier: MIT
// Terminal capabilities from the terminfo database (libtinfo): the description of TERM
// is read once at the start, checked for the sequences the console sends, and dropped.
#include "platform/console/capabilities.h"

#include <term.h>
#include <unistd.h>

#include <string>

namespace {

constexpr std::string_view Csi = "\x1b[";

bool StartsWithCsi(std::string_view sequence) { return sequence.starts_with(Csi); }

// A string capability of the current description; empty when absent or cancelled.
std::string_view StringCapability(const char* name) {
  const char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
  return value;
}

bool FlagCapability(const char* name) { return tigetflag(name) > 0; }

}  // namespace

TerminalCapabilities CapabilitiesOf(const TerminalDescription& description) {
  TerminalCapabilities capabilities;
  if (!description.Found || description.Hardcopy || description.Generic) return capabilities;
  capabilities.Sequences = StartsWithCsi(description.Up) && StartsWithCsi(description.Down) &&
                           StartsWithCsi(description.Right) && StartsWithCsi(description.Left) &&
                           StartsWithCsi(description.EraseBelow);
  capabilities.AlternateScreen =
      capabilities.Sequences && description.EnterAlternate.find("\x1b[?1049h") != std::string_view::npos;
  return capabilities;
}

TerminalCapabilities LookUpCapabilities(const char* term) {
  if (term == nullptr || *term == '\0') return {};
  int status = 0;
  // The error is reported in status, never printed; output is not touched.
  if (setupterm(term, STDOUT_FILENO, &status) != 0) return {};   // 0: found and loaded
  TerminalDescription description;
  description.Found = status == 1;
  description.Hardcopy = FlagCapability("hc");
  description.Generic = FlagCapability("gn");
  description.Up = StringCapability("cuu");
  description.Down = StringCapability("cud");
  description.Right = StringCapability("cuf");
  description.Left = StringCapability("cub");
  description.EraseBelow = StringCapability("ed");
  description.EnterAlternate = StringCapability("smcup");
  const TerminalCapabilities capabilities = CapabilitiesOf(description);
  del_curterm(cur_term);
  cur_term = nullptr;
  return capabilities;
}
