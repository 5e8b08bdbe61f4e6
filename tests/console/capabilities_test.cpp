// SPDX-License-Identifier: MIT
// Terminal capabilities: what a description allows, as a table, and what the terminfo
// database says of some terminals that every Debian system describes.
#include <gtest/gtest.h>

#include <string>

#include "platform/console/capabilities.h"

namespace {

// xterm's strings, the base the rows below change.
TerminalDescription Xterm() {
  TerminalDescription d;
  d.Found = true;
  // %p1%d is where terminfo puts the count, so a move of 3 rows up is sent as ESC [3A. The
  // Vt52Movement row below has a move without a count and loses both capabilities.
  d.Up = "\x1b[%p1%dA";
  d.Down = "\x1b[%p1%dB";
  d.Right = "\x1b[%p1%dC";
  d.Left = "\x1b[%p1%dD";
  d.EraseBelow = "\x1b[J";
  // Two sequences in one string: the first switches to the alternate screen, the second saves the
  // window title. A comparison of the whole string with ESC [?1049h alone would fail the Xterm
  // row.
  d.EnterAlternate = "\x1b[?1049h\x1b[22;0;0t";
  return d;
}

struct DescriptionCase {
  const char* Name;
  TerminalDescription Description;
  bool Sequences;
  bool AlternateScreen;
};

// Each call starts from a fresh description, so a change never reaches another row. The lambda has
// to take its argument by reference: with a plain auto it would alter a copy, and the row would
// test xterm unchanged.
template <typename Change>
TerminalDescription XtermWith(Change change) {
  TerminalDescription d = Xterm();
  change(d);
  return d;
}

// Every row after the first changes one field of xterm, so a wrong result points to that field.
// Losing the alternate screen leaves Sequences true, while losing a move or the erase takes both
// away.
const DescriptionCase DescriptionCases[] = {
    // name                  description                                                           seq    alt
    {"Xterm",                Xterm(),                                                              true,  true},
    {"NotFound",             XtermWith([](auto& d) { d.Found = false; }),                          false, false},
    {"Hardcopy",             XtermWith([](auto& d) { d.Hardcopy = true; }),                        false, false},
    {"Generic",              XtermWith([](auto& d) { d.Generic = true; }),                         false, false},
    {"NoAlternateScreen",    XtermWith([](auto& d) { d.EnterAlternate = {}; }),                    true,  false},
    {"OtherAlternateScreen", XtermWith([](auto& d) { d.EnterAlternate = "\x1b[?47h"; }),           true,  false},
    {"NoEraseBelow",         XtermWith([](auto& d) { d.EraseBelow = {}; }),                        false, false},
    {"NoCountedUp",          XtermWith([](auto& d) { d.Up = {}; }),                                false, false},
    {"Vt52Movement",         XtermWith([](auto& d) { d.Left = "\x1b" "D"; }),                      false, false},
    {"OtherEscapes",         XtermWith([](auto& d) { d.Right = "\x9b%p1%dC"; }),                   false, false},
};

class Description : public testing::TestWithParam<DescriptionCase> {};

TEST_P(Description, AllowsWhatItHas) {
  const DescriptionCase& c = GetParam();
  const TerminalCapabilities capabilities = CapabilitiesOf(c.Description);
  EXPECT_EQ(capabilities.Sequences, c.Sequences);
  EXPECT_EQ(capabilities.AlternateScreen, c.AlternateScreen);
}

INSTANTIATE_TEST_SUITE_P(Terminals, Description, testing::ValuesIn(DescriptionCases),
                         [](const testing::TestParamInfo<DescriptionCase>& info) { return info.param.Name; });

// There is no Name here as in DescriptionCase: Term can be null, empty or hold dashes and slashes,
// which gtest doesn't take in a test name.
struct NamedCase {
  const char* Term;   // null: TERM unset
  bool Sequences;
  bool AlternateScreen;
};

// The results rest on the terminfo database of the machine that runs the tests: without an entry
// for xterm, its row fails. The last four rows name no terminal and must end like dumb, with
// nothing allowed.
const NamedCase NamedCases[] = {
    // TERM                         seq    alt
    {"xterm",                       true,  true},
    {"xterm-256color",              true,  true},
    {"screen",                      true,  true},
    {"tmux-256color",               true,  true},
    {"linux",                       true,  false},
    {"vt100",                       true,  false},
    {"dumb",                        false, false},
    {"vt52",                        false, false},
    {"no-such-terminal-anywhere",   false, false},
    {"",                            false, false},
    {nullptr,                       false, false},
    {"../../../../etc/passwd",      false, false},
};

class NamedTerminal : public testing::TestWithParam<NamedCase> {};

TEST_P(NamedTerminal, HasTheSequencesItsDescriptionGives) {
  const NamedCase& c = GetParam();
  const TerminalCapabilities capabilities = LookUpCapabilities(c.Term);
  // The test's own name holds only the row's number, so the message adds the terminal.
  EXPECT_EQ(capabilities.Sequences, c.Sequences) << (c.Term ? c.Term : "unset");
  EXPECT_EQ(capabilities.AlternateScreen, c.AlternateScreen) << (c.Term ? c.Term : "unset");
}

INSTANTIATE_TEST_SUITE_P(Database, NamedTerminal, testing::ValuesIn(NamedCases));

}  // namespace
