// SPDX-License-Identifier: MIT
// End-to-end: a terminal whose TERM has no control sequences (dumb, unset, unknown, or
// one with other sequences) gets plain text only: not a single escape byte in a whole
// session, the lines read in the terminal's own mode and shown once (by its echo), keys
// typed ahead as they come. A terminal that has them gets them, which shows that the
// check below would see them.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "support/dialogue_texts.h"
#include "support/process.h"
#include "support/pty.h"
#include "support/temporary_folder.h"

namespace {

const std::string FunctionPrompt(texts::FunctionPrompt);
const std::string ZoomPrompt(texts::ZoomPrompt);

// The environment with TERM as given (null: unset).
std::vector<std::string> WithTerm(std::vector<std::string> environment, const char* term) {
  if (term == nullptr) return WithoutVariable(std::move(environment), "TERM");
  return WithVariable(std::move(environment), "TERM", term);
}

bool Start(PtyChild& program, const std::vector<std::string>& environment) {
  ChildOptions options;
  options.Arguments = {TALVIR_PROGRAM};
  options.Environment = environment;
  return StartInPty(program, options);
}

struct TermCase {
  const char* Name;
  const char* Term;         // null: unset
  bool Sequences;           // the terminal has them
};

void PrintTo(const TermCase& c, std::ostream* out) { *out << c.Name; }

const TermCase TermCases[] = {
    // name            TERM                          sequences
    {"Dumb",           "dumb",                       false},
    {"Unset",          nullptr,                      false},
    {"Empty",          "",                           false},
    {"Unknown",        "no-such-terminal-anywhere",  false},
    {"OtherSequences", "vt52",                       false},
    {"Xterm",          "xterm",                      true},
};

class TermSession : public testing::TestWithParam<TermCase> {};

// No display: on a terminal without sequences the program ends at its start with the
// message and the farewell, in plain text. A terminal with them is first asked whether
// it shows images (this one answers nothing), and then gets the plot screen in its text
// cells: the dialogue starts, and an empty function ends it.
TEST_P(TermSession, WithoutGraphicsWritesNoEscape) {
  PtyChild program;
  ASSERT_TRUE(Start(program, WithTerm(EnvironmentWithoutDisplay(), GetParam().Term)));
  if (GetParam().Sequences) {
    ASSERT_TRUE(SendAndWait(program, "", FunctionPrompt, 1)) << program.Output;
    ASSERT_TRUE(SendAndWait(program, "\r", texts::PressKey, 1)) << program.Output;
  } else {
    ASSERT_TRUE(SendAndWait(program, "", texts::PressKey, 1)) << program.Output;
  }
  program.Pending += "q";
  EXPECT_EQ(FinishPtys({&program}).front(), 0) << program.Output;
  EXPECT_EQ(program.Output.find(texts::NoGraphics) == std::string::npos, GetParam().Sequences)
      << program.Output;
  EXPECT_EQ(program.Output.find('\x1b') != std::string::npos, GetParam().Sequences)
      << program.Output;
}

// A whole session with graphics (SDL's dummy display): a refused function, a refused
// zoom answer typed with an arrow key in it, a plot begun and broken off with Ctrl-C,
// the farewell. The answers are kept for recall: they were typed.
TEST_P(TermSession, WholeSessionWithAPlotWritesNoEscapeUnlessTheTerminalHasThem) {
  TemporaryFolder state;
  PtyChild program;
  ASSERT_TRUE(Start(program, WithTerm(WithHistoryIn(EnvironmentWithDummyDisplay(), state.Path),
                                      GetParam().Term)));
  ASSERT_TRUE(SendAndWait(program, "", FunctionPrompt, 1)) << program.Output;
  ASSERT_TRUE(SendAndWait(program, "(\r", ZoomPrompt, 1)) << program.Output;
  // An arrow key is part of the line where nothing edits it; the editor takes it as a key.
  const std::string refusedZoom = GetParam().Sequences ? "x7\r" : "\x1b[A7\r";
  ASSERT_TRUE(SendAndWait(program, refusedZoom, ZoomPrompt, 2)) << program.Output;
  ASSERT_TRUE(SendAndWait(program, "3\r", FunctionPrompt, 2)) << program.Output;
  ASSERT_TRUE(SendAndWait(program, "sin(x)\r", ZoomPrompt, 3)) << program.Output;
  program.Pending += "50\r";
  // The sweep runs a while; Ctrl-C there ends the program at once through the farewell.
  PumpPtys({&program}, [] { return false; }, 500);
  ASSERT_TRUE(SendAndWait(program, "\x03", texts::PressKey, 1)) << program.Output;
  program.Pending += "q";
  EXPECT_EQ(FinishPtys({&program}).front(), 255) << program.Output;
  EXPECT_NE(program.Output.find(texts::SyntaxError), std::string::npos) << program.Output;
  EXPECT_EQ(program.Output.find('\x1b') != std::string::npos, GetParam().Sequences) << program.Output;
  if (!GetParam().Sequences) {
    // Each answer shown once, by the terminal's own echo (an escape byte as "^[").
    EXPECT_EQ(CountOf(program.Output, FunctionPrompt + "(\r\n"), 1) << program.Output;
    EXPECT_EQ(CountOf(program.Output, ZoomPrompt + "^[[A7\r\n"), 1) << program.Output;
    EXPECT_EQ(CountOf(program.Output, FunctionPrompt + "sin(x)\r\n"), 1) << program.Output;
    EXPECT_EQ(CountOf(program.Output, "sin(x)"), 1) << program.Output;
  }
  std::ifstream history(state.Path + "/talvir/history");
  std::string lines((std::istreambuf_iterator<char>(history)), std::istreambuf_iterator<char>());
  EXPECT_NE(lines.find("\nf sin(x)\n"), std::string::npos) << lines;
  EXPECT_NE(lines.find("\nz 50\n"), std::string::npos) << lines;
}

INSTANTIATE_TEST_SUITE_P(Terminals, TermSession, testing::ValuesIn(TermCases),
                         [](const testing::TestParamInfo<TermCase>& info) { return info.param.Name; });

}  // namespace
