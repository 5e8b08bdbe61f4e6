// SPDX-License-Identifier: MIT
// End-to-end: the text dialogue of the real program fed through a pipe, every byte it
// writes compared with the dialogue built from its fixed texts. SDL's dummy video driver
// is chosen explicitly, so graphics initialise without a window system; the functions
// used are all refused, so no plot is ever drawn.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "support/dialogue_texts.h"
#include "support/process.h"

namespace {

using texts::FunctionPrompt;
using texts::ZoomPrompt;

const std::string FirstBannerLine = std::string(texts::FirstBannerLine) + "\n";
const std::string HardwareLine = std::string(texts::Hardware) + "\n";
const std::string SyntaxErrorLine = std::string(texts::SyntaxError) + "\n";
const std::string NoGraphicsLine = std::string(texts::NoGraphics) + "\n";

// ---- The dialogue, piece by piece ----------------------------------------------------

// The start, with the notice of authorship whose wording is the program's own.
std::string Start(std::string_view notice) {
  return std::string(FirstBannerLine) + std::string(notice) + "\n" + std::string(HardwareLine) + "\n";
}

// A prompt, the answer's echo and the line end of its Enter.
std::string Function(std::string_view text) { return std::string(FunctionPrompt) + std::string(text) + "\n"; }
std::string Zoom(std::string_view answer) { return std::string(ZoomPrompt) + std::string(answer) + "\n"; }

// A refused text: the token list's line end, the message, the driver's empty line.
std::string Refusal() { return "\n" + std::string(SyntaxErrorLine) + "\n"; }

// The end: an empty line, the thanks, and the key request with no line end.
std::string Farewell() { return std::string(texts::Farewell); }

// The second banner line, as the program wrote it (without its line end); empty when
// the output does not start with the first banner line.
std::string NoticeOf(const std::string& output) {
  if (!output.starts_with(FirstBannerLine)) return {};
  size_t start = FirstBannerLine.size();
  size_t end = output.find('\n', start);
  return end == std::string::npos ? std::string() : output.substr(start, end - start);
}

ChildResult RunTalvir(std::string_view input, std::vector<std::string> environment) {
  ChildOptions options;
  options.Arguments = {TALVIR_PROGRAM};
  options.Environment = std::move(environment);
  return RunChild(options, input, 20000);
}

ChildResult RunDialogue(std::string_view input) { return RunTalvir(input, EnvironmentWithDummyDisplay()); }

// Shows a byte string with its control characters visible, for failure messages.
std::string Visible(const std::string& bytes) {
  std::string shown;
  for (unsigned char c : bytes) {
    if (c == '\n') shown += "\\n\n";
    else if (c == '\r') shown += "\\r";
    else if (c == '\t') shown += "\\t";
    else if (c < 0x20 || c == 0x7F) shown += "\\x" + std::to_string(c);
    else shown += static_cast<char>(c);
  }
  return shown;
}

// Runs the session and compares its whole output with the start and then body.
void ExpectSession(std::string_view input, const std::string& body) {
  ChildResult result = RunDialogue(input);
  ASSERT_TRUE(result.Finished) << "no end within the deadline; output so far:\n" << Visible(result.Output);
  EXPECT_EQ(result.ExitCode, 0);
  EXPECT_EQ(result.Errors, "");
  std::string expected = Start(NoticeOf(result.Output)) + body;
  EXPECT_EQ(result.Output, expected) << "actual:\n" << Visible(result.Output) << "\nexpected:\n"
                                     << Visible(expected);
}

TEST(Dialogue, BannerNoticeIsOneLineAfterItsMark) {
  ChildResult result = RunDialogue("\n");
  ASSERT_TRUE(result.Finished);
  std::string notice = NoticeOf(result.Output);
  EXPECT_TRUE(notice.starts_with("** ")) << Visible(result.Output);
  EXPECT_GT(notice.size(), 3u);
  EXPECT_EQ(notice.find('\r'), std::string::npos);
}

TEST(Dialogue, WithoutGraphicsOnlyTheMessageAndTheFarewell) {
  // No display at all: graphics fail at start, before any prompt, whatever the input.
  ChildResult result = RunTalvir("(\n\n\n", EnvironmentWithoutDisplay());
  ASSERT_TRUE(result.Finished);
  EXPECT_EQ(result.ExitCode, 0);
  std::string expected = std::string(NoGraphicsLine) + Farewell();
  EXPECT_EQ(result.Output, expected) << Visible(result.Output);
}

// ---- Whole piped sessions --------------------------------------------------------------

struct SessionCase {
  const char* Name;
  std::string Input;
  std::string Body;          // everything after the start
};

void PrintTo(const SessionCase& session, std::ostream* out) { *out << session.Name; }

std::string Repeated(char c, size_t count) { return std::string(count, c); }

std::vector<SessionCase> SessionCases() {
  return {
      {"EmptyFirstText", "\n", Function("") + Farewell()},
      {"KeyForTheFarewellComesFromTheInput", "\nq", Function("") + Farewell()},
      {"NoInputAtAll", "", Function("") + Farewell()},
      {"EndOfInputAtTheZoomPrompt", "(\n", Function("(") + Zoom("") + Refusal() + Function("") + Farewell()},
      {"EndOfInputInsideTheFunctionLine", "(", Function("(") + Zoom("") + Refusal() + Function("") + Farewell()},
      {"EndOfInputInsideTheZoomLine", "(\n7", Function("(") + Zoom("7") + Refusal() + Function("") + Farewell()},
      {"RefusedTexts", "(\n\nx+\n\n2x\n\nSIN(x)\n\n\n",
       Function("(") + Zoom("") + Refusal() + Function("x+") + Zoom("") + Refusal() + Function("2x") +
           Zoom("") + Refusal() + Function("SIN(x)") + Zoom("") + Refusal() + Function("") + Farewell()},
      {"BlanksOnlyIsNotEmpty", "   \n\n\n", Function("   ") + Zoom("") + Refusal() + Function("") + Farewell()},
      // The zoom prompt shows 50 also after a pass that took 7.
      {"RejectedZoomAnswersThenMorePasses", "(\nabc\n5000\n\nx)\n7\n(\n\n\n",
       Function("(") + Zoom("abc") + Zoom("5000") + Zoom("") + Refusal() + Function("x)") + Zoom("7") +
           Refusal() + Function("(") + Zoom("") + Refusal() + Function("") + Farewell()},
      {"CarriageReturnsBeforeLineEndsAreDropped", "(\r\n100\r\n\r\n",
       Function("(") + Zoom("100") + Refusal() + Function("") + Farewell()},
      {"LoneCarriageReturnIsAnEmptyText", "\r\n", Function("") + Farewell()},
      {"LongLinesKeepTheirFirst255Characters",
       "(" + Repeated('1', 999) + "\n" + Repeated(' ', 254) + "7" + Repeated('x', 745) + "\n\n",
       Function("(" + Repeated('1', 254)) + Zoom(Repeated(' ', 254) + "7") + Refusal() + Function("") +
           Farewell()},
      {"BytesAbove127AreEchoedAsTheyCame", "(\xC3\xA8\n\n\n",
       Function("(\xC3\xA8") + Zoom("") + Refusal() + Function("") + Farewell()},
  };
}

class PipedSession : public ::testing::TestWithParam<SessionCase> {};

TEST_P(PipedSession, PrintsTheDialogueByteForByte) { ExpectSession(GetParam().Input, GetParam().Body); }

INSTANTIATE_TEST_SUITE_P(Dialogue, PipedSession, ::testing::ValuesIn(SessionCases()),
                         [](const auto& info) { return std::string(info.param.Name); });

// ---- Zoom answers: accepted ones end the question, the others ask it again ------------

struct ZoomCase {
  const char* Name;
  std::string Answer;
  bool Accepted;
};

void PrintTo(const ZoomCase& zoom, std::ostream* out) { *out << zoom.Name; }

const ZoomCase ZoomCases[] = {
    {"Empty", "", true},
    {"Hundred", "100", true},
    {"LeadingBlank", " 100", true},
    {"LeadingBlanksAndSign", "   -1000", true},
    {"TrailingBlank", "100 ", false},
    {"PlusSign", "+7", true},
    {"MinusSign", "-250", true},
    {"MinusThousand", "-1000", true},
    {"Thousand", "1000", true},
    {"LeadingZeros", "0001000", true},
    {"One", "1", true},
    {"ThousandAndOne", "1001", false},
    {"HexThousand", "$3E8", true},
    {"HexLowerCase", "$3e8", true},
    {"HexWithSign", "-$3E8", true},
    {"HexThousandAndOne", "$3e9", false},
    {"FiveThousand", "5000", false},
    {"MinusLarge", "-99999", false},
    {"LargestInteger", "2147483647", false},
    {"SmallestInteger", "-2147483648", false},
    {"BeyondLargest", "2147483648", false},
    {"BeyondSmallest", "-2147483649", false},
    {"ElevenDigits", "99999999999", false},
    {"HexBeyondLargest", "$80000000", false},
    {"HexAllOnes", "$FFFFFFFF", false},
    {"HexMinusThousandIf32Bit", "$FFFFFC18", false},
    {"Letters", "abc", false},
    {"DigitsThenLetter", "12x", false},
    {"PlusAlone", "+", false},
    {"MinusAlone", "-", false},
    {"DollarAlone", "$", false},
    {"SignAfterDollar", "$-3", false},
    {"TwoSigns", "+-1", false},
    {"BlanksOnly", "   ", false},
    {"TabBeforeDigits", "\t5", false},
    {"BlankBetweenDigits", "1 0", false},
    {"DecimalPoint", "3.0", false},
    {"Exponent", "1e3", false},
    {"Zero", "0", false},
    {"MinusZero", "-0", false},
    {"HexZero", "$0", false},
};

class ZoomAnswer : public ::testing::TestWithParam<ZoomCase> {};

// The function "(" is refused after its zoom question, so the pass shows how often the
// question was asked: once for an accepted answer; for a refused one again, where the
// empty answer is taken.
TEST_P(ZoomAnswer, IsAcceptedOrAskedAgain) {
  const ZoomCase& zoom = GetParam();
  std::string input = "(\n" + zoom.Answer + "\n" + (zoom.Accepted ? "" : "\n") + "\n";
  std::string body = Function("(") + Zoom(zoom.Answer) + (zoom.Accepted ? "" : Zoom("")) + Refusal() +
                     Function("") + Farewell();
  ExpectSession(input, body);
}

INSTANTIATE_TEST_SUITE_P(Dialogue, ZoomAnswer, ::testing::ValuesIn(ZoomCases),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
