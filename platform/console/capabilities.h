// SPDX-License-Identifier: MIT
// What the terminal named by TERM can be sent: the cursor movements and erasing of the
// line editor and the clearing of the screen (all ECMA-48 sequences, "ESC ["), and the
// alternate screen. A terminal whose description lacks them, or whose sequences are
// other ones, is sent none: it gets plain text only.
#pragma once

#include <string_view>

struct TerminalCapabilities {
  bool Sequences = false;         // cursor movement, erasing, clearing
  bool AlternateScreen = false;   // the alternate screen, "ESC [ ? 1049 h"
};

// The strings of a terminal's description that the console's sequences stand for;
// empty where the description has none.
struct TerminalDescription {
  bool Found = false;             // TERM named a terminal the database knows
  bool Hardcopy = false;          // a printing terminal
  bool Generic = false;           // a generic type such as "dumb" or "network"
  std::string_view Up, Down, Right, Left;   // cuu cud cuf cub: by a counted distance
  std::string_view EraseBelow;    // ed
  std::string_view EnterAlternate;   // smcup
};

// What a description allows. Pure.
TerminalCapabilities CapabilitiesOf(const TerminalDescription& description);

// What the terminal named term (null: TERM unset) allows, from the terminfo database.
TerminalCapabilities LookUpCapabilities(const char* term);
