// SPDX-License-Identifier: MIT
// End-to-end: the real program on a fake terminal (a pty whose other side is this test)
// that answers the probe in awkward ways: late and in pieces at the farewell's key wait,
// with replies of any length or without their terminator, with errors to every image
// command. No reply ever becomes a key, none is left for the shell after the program,
// and a second break at the farewell ends the program quietly.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "support/dialogue_texts.h"
#include "support/process.h"
#include "support/pty.h"

namespace {

constexpr std::string_view Question = "\x1b[c";            // the probe's last part
constexpr std::string_view KittyOk = "\x1b_Gi=31;OK\x1b\\";
constexpr std::string_view Plain = "\x1b[?62;22c";          // no images
constexpr std::string_view Sixel = "\x1b[?62;4;22c";
constexpr std::string_view ImageError = "\x1b_Gi=7301;ENOENT:not found\x1b\\";
constexpr std::string_view Junk = "zq";                     // in replies only, never shown
constexpr int StepMs = 15000;

// How long the test watches for a program that ended where it should have waited on: a
// reply's pieces are read within it.
int ReplyWaitMs() { return 1500; }

std::string S(std::string_view text) { return std::string(text); }

std::string Repeated(std::string_view text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

std::vector<std::string> Environment() {
  return WithVariable(EnvironmentWithoutDisplay(), "TERM", "xterm-256color");
}

// The program alone, or under a shell that then reads one line: what the program left
// unread on the terminal is what that line gets. imagesOnly: the terminal's images are
// the one screen (--screen=sixel), so that a terminal that shows none gets the
// no-graphics message and not the text-cell screen.
bool Start(PtyChild& program, bool underShell, bool imagesOnly = false) {
  const std::string screen = imagesOnly ? " --screen=sixel" : "";
  ChildOptions options;
  options.Environment = Environment();
  options.Arguments = {TALVIR_PROGRAM};
  if (imagesOnly) options.Arguments.push_back("--screen=sixel");
  if (underShell)
    options.Arguments = {"/bin/sh", "-c",
                         TALVIR_PROGRAM + screen + "; echo \"EXIT $?\"; IFS= read -r line; "
                                                   "echo \"SHELL<$line>\""};
  return StartInPty(program, options);
}

bool WaitFor(PtyChild& program, std::string_view text, int count = 1) {
  return SendAndWait(program, "", text, count, StepMs);
}

// Sends each piece as a write of its own, a moment apart, so that each is a read.
void SendPieces(PtyChild& program, const std::vector<std::string>& pieces, int gapMs) {
  for (const std::string& piece : pieces) {
    program.Pending += piece;
    PumpPtys({&program}, [] { return false; }, gapMs);
  }
}

// After the program under the shell ended: its exit code and the shell's line.
void ExpectNothingLeftForTheShell(PtyChild& program, int code) {
  ASSERT_TRUE(WaitFor(program, "EXIT ")) << program.Output;
  ASSERT_TRUE(SendAndWait(program, "\r", ">", CountOf(program.Output, ">") + 1, StepMs))
      << program.Output;
  EXPECT_NE(program.Output.find("EXIT " + std::to_string(code)), std::string::npos)
      << program.Output;
  EXPECT_NE(program.Output.find("SHELL<>"), std::string::npos)
      << "a reply was left for the shell: " << testing::PrintToString(program.Output);
  FinishPtys({&program});
}

std::vector<std::string> Bytes(std::string_view text) {
  std::vector<std::string> pieces;
  for (char c : text) pieces.emplace_back(1, c);
  return pieces;
}

// ---- A late reply at the farewell's key wait --------------------------------------------

struct LateCase {
  const char* Name;
  std::vector<std::string> Pieces;   // the reply, after the probe's deadline, in pieces
  int GapMs;
  bool KeyFirst;                     // the farewell key came with the first piece
};

void PrintTo(const LateCase& c, std::ostream* out) { *out << c.Name; }

// clang-format off
const LateCase LateCases[] = {
//  name              pieces                                                                     gap  key first
  {"KittyInPieces",   {"\x1b_Gi=31;", "OK\x1b\\", S(Plain)},                                     100, false},
  {"ByteByByte",      Bytes(S(KittyOk) + S(Plain)),                                              10,  false},
  {"SplitAtEscape",   {"\x1b", "_Gi=31;OK\x1b", "\\\x1b[", "?62;22c"},                           50,  false},
  {"AfterTheKey",     {"q\x1b_Gi=31;", "OK\x1b\\\x1b[?62;", "22c"},                              50,  true},
  {"AttributesAfter", {"q\x1b[?6", "2;22c"},                                                     50,  true},
};
// clang-format on

class LateReply : public testing::TestWithParam<LateCase> {};

// The terminal answers nothing in time: no image terminal, the no-graphics message and
// the farewell; its reply comes then, in pieces. It ends no key wait, and what is left
// of it when the program ends is read off, not left for the shell.
TEST_P(LateReply, NeverEndsTheFarewellAndIsNotLeftForTheShell) {
  const LateCase& c = GetParam();
  PtyChild program;
  ASSERT_TRUE(Start(program, true, true));
  ASSERT_TRUE(WaitFor(program, texts::PressKey)) << program.Output;
  SendPieces(program, c.Pieces, c.GapMs);
  if (!c.KeyFirst) {
    EXPECT_FALSE(PumpPtys({&program}, [&] { return CountOf(program.Output, "EXIT") > 0; },
                          ReplyWaitMs()))
        << "a piece of the reply was taken as the farewell's key";
    program.Pending += "q";
  }
  ExpectNothingLeftForTheShell(program, 0);
}

INSTANTIATE_TEST_SUITE_P(Pieces, LateReply, testing::ValuesIn(LateCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// ---- Replies of any length at the probe -------------------------------------------------

struct LongCase {
  const char* Name;
  std::string Answer;               // the terminal's whole answer to the probe
};

void PrintTo(const LongCase& c, std::ostream* out) { *out << c.Name; }

const std::string LongPayload = Repeated(Junk, 2600);

// clang-format off
const LongCase LongCases[] = {
//  name                   answer
  {"KittyReplyOver4096",   "\x1b_Gi=31;" + LongPayload + "\x1b\\" + S(Sixel)},
  {"LongKittyAfterwards",  S(Sixel) + "\x1b_Gi=31;" + LongPayload + "\x1b\\"},
  {"NoStringTerminator",   "\x1b_Gi=31;" + S(Junk) + S(Junk) + S(Sixel)},
  {"LongNoTerminator",     "\x1b_Gi=31;" + LongPayload + S(Sixel)},
  {"AttributesOver4096",   "\x1b[?62;4;" + Repeated("22;", 2000) + "22c"},
  {"BrokenByAControl",     "\x1b_Gi=31;" + S(Junk) + "\x01" + S(Sixel)},
};
// clang-format on

class LongReply : public testing::TestWithParam<LongCase> {};

// Sixel answered among the junk: graphics are there and the dialogue starts; nothing
// of the replies is typed into the first prompt.
TEST_P(LongReply, IsDroppedWholeAndNeverTypedIntoThePrompt) {
  PtyChild program;
  ASSERT_TRUE(Start(program, false));
  ASSERT_TRUE(WaitFor(program, Question)) << program.Output;
  program.Pending += GetParam().Answer;
  ASSERT_TRUE(WaitFor(program, texts::FunctionPrompt)) << program.Output;
  ASSERT_TRUE(SendAndWait(program, "(\r", texts::ZoomPrompt, 1, StepMs)) << program.Output;
  ASSERT_TRUE(SendAndWait(program, "3\r", texts::SyntaxError, 1, StepMs)) << program.Output;
  ASSERT_TRUE(SendAndWait(program, "\r", texts::PressKey, 1, StepMs)) << program.Output;
  program.Pending += "q";
  EXPECT_EQ(FinishPtys({&program}).front(), 0) << program.Output;
  EXPECT_EQ(program.Output.find(Junk), std::string::npos)
      << "a reply was typed: " << testing::PrintToString(program.Output);
  EXPECT_EQ(CountOf(program.Output, "Gi=31;"), 0) << testing::PrintToString(program.Output);
}

INSTANTIATE_TEST_SUITE_P(Answers, LongReply, testing::ValuesIn(LongCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// ---- Errors to the image commands -------------------------------------------------------

// A kitty terminal that answers every image command with an error, q=2 or not.
class ErrorsToImages : public testing::Test {
 protected:
  // Answers each image command shown since the last call (the probe's query excepted).
  bool Answer(PtyChild& program) {
    for (size_t at = program.Output.find("\x1b_G", Scanned); at != std::string::npos;
         at = program.Output.find("\x1b_G", at + 1)) {
      if (program.Output.compare(at, 8, "\x1b_Gi=31,") != 0) program.Pending += ImageError;
      ++Answered;
    }
    Scanned = program.Output.size() < 3 ? 0 : program.Output.size() - 2;
    return false;
  }

  bool WaitAnswering(PtyChild& program, std::string_view text, int count = 1) {
    return PumpPtys({&program}, [&] { return Answer(program) || CountOf(program.Output, text) >= count; },
                    StepMs);
  }

  size_t Scanned = 0;
  int Answered = 0;
};

// The errors come during a plot and after its image is deleted, at the farewell's key
// wait (the plot broken off): none ends the wait, none is left for the shell.
TEST_F(ErrorsToImages, AreTakenOutOfTheInput) {
  PtyChild program;
  ASSERT_TRUE(Start(program, true));
  ASSERT_TRUE(WaitAnswering(program, Question)) << program.Output;
  program.Pending += S(KittyOk) + S(Plain);
  ASSERT_TRUE(WaitAnswering(program, texts::FunctionPrompt)) << program.Output;
  program.Pending += "sin(x)\r";
  ASSERT_TRUE(WaitAnswering(program, texts::ZoomPrompt)) << program.Output;
  program.Pending += "50\r";
  ASSERT_TRUE(PumpPtys({&program}, [&] { return Answer(program) || Answered > 3; }, StepMs))
      << "the kitty screen sent no image command";
  program.Pending += "\x03";
  ASSERT_TRUE(WaitAnswering(program, texts::PressKey)) << testing::PrintToString(program.Output);
  EXPECT_FALSE(PumpPtys({&program}, [&] { return Answer(program) || CountOf(program.Output, "EXIT") > 0; },
                        ReplyWaitMs()))
      << "an error reply was taken as the farewell's key";
  EXPECT_GT(CountOf(program.Output, "a=d"), 0) << "the image was deleted, its error came";
  program.Pending += "q";
  ExpectNothingLeftForTheShell(program, 255);
}

// ---- The break key at the farewell ------------------------------------------------------

struct BreakCase {
  const char* Name;
  const char* ToFarewell;       // typed at the first prompt
  int Errors;                   // "Runtime error 255" lines in all
};

void PrintTo(const BreakCase& c, std::ostream* out) { *out << c.Name; }

// clang-format off
const BreakCase BreakCases[] = {
//  name                 to the farewell   errors
  {"SecondBreak",        "\x03",           1},
  {"BreakAfterTheEnd",   "\r",             0},
};
// clang-format on

class FarewellBreak : public testing::TestWithParam<BreakCase> {};

// A break at the farewell's key wait ends the program at once with 255, and writes
// nothing more.
TEST_P(FarewellBreak, EndsQuietlyWith255) {
  PtyChild program;
  ASSERT_TRUE(Start(program, false));
  ASSERT_TRUE(WaitFor(program, Question)) << program.Output;
  program.Pending += S(Sixel);
  ASSERT_TRUE(WaitFor(program, texts::FunctionPrompt)) << program.Output;
  ASSERT_TRUE(SendAndWait(program, GetParam().ToFarewell, texts::PressKey, 1, StepMs))
      << program.Output;
  program.Pending += "\x03";
  EXPECT_EQ(FinishPtys({&program}).front(), 255) << program.Output;
  EXPECT_EQ(CountOf(program.Output, "Runtime error 255"), GetParam().Errors) << program.Output;
  const size_t farewell = program.Output.rfind(texts::PressKey) + texts::PressKey.size();
  EXPECT_EQ(program.Output.find("Runtime error", farewell), std::string::npos)
      << testing::PrintToString(program.Output.substr(farewell));
}

INSTANTIATE_TEST_SUITE_P(Breaks, FarewellBreak, testing::ValuesIn(BreakCases),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
