// SPDX-License-Identifier: MIT
// End-to-end: the real program typed at in a terminal (a tmux pane running an
// interactive sh): the line editor's keys, the history of each prompt, the length limit,
// UTF-8, Ctrl-C, Ctrl-D and Ctrl-Z. After every session the terminal's settings must be
// what they were before the program started.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/pane_fixture.h"
#include "support/dialogue_texts.h"
#include "support/process.h"

namespace {

// The pane's capture drops the blanks at the end of a line, so the prompts are matched
// without their last blank.
constexpr std::string_view FunctionPrompt = texts::ShownFunctionPrompt;
constexpr std::string_view ZoomPrompt = texts::ShownZoomPrompt;
using texts::PressKey;
using texts::SyntaxError;
using texts::Thanks;
constexpr std::string_view RunProgram = "\"$TALVIR\"; echo \"exit=$?\"";

class Terminal : public PaneTest {
 protected:
  // Starts the program from the shell and waits for its first function prompt.
  void StartProgram(std::string_view commandLine = RunProgram) {
    ASSERT_TRUE(RunInShell(Session, commandLine));
    ASSERT_TRUE(WaitFor(FunctionPrompt)) << Screen;
  }

  // Waits for text to be shown count times.
  bool WaitFor(std::string_view text, int count = 1) {
    bool shown = WaitForPaneText(Session, text, count, Screen, 5000);
    SettleAtPrompt();
    return shown;
  }

  // Waits for the next prompt after an answer: the function prompt for the count-th
  // time, or the zoom prompt again (an answer refused).
  bool WaitForNextPrompt(int functionPrompts, int zoomPrompts) {
    bool shown = WaitForPane(
        Session,
        [&](const std::string& screen) {
          return CountOf(screen, FunctionPrompt) >= functionPrompts || CountOf(screen, ZoomPrompt) > zoomPrompts;
        },
        Screen, 5000);
    SettleAtPrompt();
    return shown;
  }

  void Press(const std::vector<std::string>& steps) { ASSERT_TRUE(PressSteps(Session, steps)); }

  // The farewell is shown; a key ends the program with code.
  void ExpectFarewellThenEnd(int code, const std::vector<std::string>& key = {"q"}) {
    ASSERT_TRUE(WaitFor(PressKey)) << Screen;
    Press(key);
    EXPECT_EQ(WaitForExitCode(Session, Screen), code) << Screen;
    EXPECT_EQ(CountOf(Screen, Thanks), 1) << Screen;
    ExpectTerminalRestored();
  }

  // The settings and the screen modes are those from before the program started.
  void ExpectTerminalRestored() {
    EXPECT_EQ(PaneTerminalSettings(Session), Before) << Screen;
    EXPECT_EQ(PaneModes(Session), ModesBefore) << Screen;
  }

};

// ---- Editing an answer --------------------------------------------------------------

struct EditCase {
  const char* Name;
  std::vector<std::string> Steps;
  std::string Shown;           // the answer on its line after Enter
};

void PrintTo(const EditCase& edit, std::ostream* out) { *out << edit.Name; }

std::string Zeros(size_t count) { return std::string(count, '0'); }

// Zoom answers where only the right editing leaves a valid number: a key that does
// nothing, moves the cursor wrongly, or is inserted as text leaves "x" or garbage in the
// answer and the question is asked again.
const EditCase ZoomEdits[] = {
    {"LeftThenBackspace", {"1x0", "{Left}", "{BSpace}"}, "10"},
    {"RightMovesBack", {"1x0", "{Left}", "{Left}", "{Right}", "{BSpace}"}, "10"},
    {"HomeThenDelete", {"x10", "{Home}", "{DC}"}, "10"},
    {"EndAfterHome", {"10x", "{Home}", "{End}", "{BSpace}"}, "10"},
    {"InsertAtTheCursor", {"10", "{Home}", "{Right}", "0"}, "100"},
    {"DeleteUnderTheCursor", {"x12", "{Left}", "{Left}", "{Left}", "{DC}"}, "12"},
    {"BackspaceAtTheStartDoesNothing", {"12", "{Home}", "{BSpace}", "{End}", "0"}, "120"},
    {"DeleteAtTheEndDoesNothing", {"12", "{DC}", "0"}, "120"},
    {"OtherKeysAreNotInserted", {"12", "{F1}", "{PPage}", "{F5}", "{Up}", "{Down}"}, "12"},
    {"Utf8CharacterErasedWhole", {"1\xC3\xA8" "0", "{Left}", "{BSpace}"}, "10"},
    {"Utf8CharacterDeletedWhole", {"\xC3\xA8" "10", "{Home}", "{DC}"}, "10"},
    {"Utf8CharacterIsOneStep", {"1\xC3\xA8" "0", "{Home}", "{Right}", "{Right}", "{BSpace}"}, "10"},
    {"At126CharactersFurtherKeysAreIgnored", {Zeros(125) + "7" + "x9"}, Zeros(125) + "7"},
    {"At126CharactersEditingGoesOn", {Zeros(126), "{BSpace}", "5", "6"}, Zeros(125) + "5"},
};

class ZoomEdit : public Terminal, public ::testing::WithParamInterface<EditCase> {};

TEST_P(ZoomEdit, LeavesTheAnswerThatIsAccepted) {
  StartProgram();
  Press({"(", "{Enter}"});
  ASSERT_TRUE(WaitFor(ZoomPrompt)) << Screen;
  Press(GetParam().Steps);
  Press({"{Enter}"});
  ASSERT_TRUE(WaitForNextPrompt(2, 1)) << Screen;
  EXPECT_EQ(AnswerAfter(Screen, ZoomPrompt), GetParam().Shown) << Screen;
  EXPECT_EQ(CountOf(Screen, ZoomPrompt), 1) << "asked again:\n" << Screen;
  EXPECT_EQ(CountOf(Screen, SyntaxError), 1) << Screen;
  Press({"{Enter}"});
  ExpectFarewellThenEnd(0);
}

INSTANTIATE_TEST_SUITE_P(Terminal, ZoomEdit, ::testing::ValuesIn(ZoomEdits),
                         [](const auto& info) { return std::string(info.param.Name); });

// Function texts: what the line shows after Enter (all of them are refused).
const EditCase FunctionEdits[] = {
    {"HomeAndEnd", {"sinx", "{Home}", "(", "{End}", "+"}, "(sinx+"},
    {"Utf8Character", {"(\xC3\xA8"}, "(\xC3\xA8"},
    {"At126Characters", {"(" + std::string(129, '1')}, "(" + std::string(125, '1')},
};

class FunctionEdit : public Terminal, public ::testing::WithParamInterface<EditCase> {};

TEST_P(FunctionEdit, ShowsTheEditedText) {
  StartProgram();
  Press(GetParam().Steps);
  Press({"{Enter}"});
  ASSERT_TRUE(WaitFor(ZoomPrompt)) << Screen;
  EXPECT_EQ(AnswerAfter(Screen, FunctionPrompt), GetParam().Shown) << Screen;
  Press({"{Enter}"});
  ASSERT_TRUE(WaitFor(FunctionPrompt, 2)) << Screen;
  EXPECT_EQ(CountOf(Screen, SyntaxError), 1) << Screen;
  Press({"{Enter}"});
  ExpectFarewellThenEnd(0);
}

INSTANTIATE_TEST_SUITE_P(Terminal, FunctionEdit, ::testing::ValuesIn(FunctionEdits),
                         [](const auto& info) { return std::string(info.param.Name); });

// ---- The line's screen ---------------------------------------------------------------

// The start of the function prompt, narrower than any terminal of these tests.
constexpr std::string_view PromptStart = FunctionPrompt.substr(0, 20);

// The rows of the pane's screen from the last one that starts with the function prompt
// on, blank rows at the end dropped, and the cursor relative to that row.
struct LineScreen {
  std::vector<std::string> Rows;
  int CursorColumn = -1;
  int CursorRow = -1;
};

std::vector<std::string> SplitRows(const std::string& text) {
  std::vector<std::string> rows;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    rows.push_back(text.substr(start, end - start));
  if (start < text.size()) rows.push_back(text.substr(start));
  return rows;
}

LineScreen CaptureLine(const TmuxSession& session) {
  const std::vector<std::string> rows = SplitRows(RunTmux(session, {"capture-pane", "-p"}).Output);
  LineScreen line;
  int first = -1;
  for (size_t row = 0; row < rows.size(); ++row)
    if (rows[row].starts_with(PromptStart)) first = static_cast<int>(row);
  if (first < 0) return line;
  line.Rows.assign(rows.begin() + first, rows.end());
  while (!line.Rows.empty() && line.Rows.back().find_first_not_of(' ') == std::string::npos)
    line.Rows.pop_back();
  const std::string cursor = RunTmux(session, {"display-message", "-p", "#{cursor_x} #{cursor_y}"}).Output;
  std::istringstream fields(cursor);
  fields >> line.CursorColumn >> line.CursorRow;
  line.CursorRow -= first;
  return line;
}

std::string Joined(const std::vector<std::string>& rows) {
  std::string joined;
  for (const std::string& row : rows) joined += "|" + row + "|\n";
  return joined;
}

void ResizePane(const TmuxSession& session, int columns) {
  ASSERT_EQ(RunTmux(session, {"resize-window", "-x", std::to_string(columns), "-y",
                              std::to_string(PaneRows)}).ExitCode, 0);
}

struct ScreenCase {
  const char* Name;
  int Columns;                        // of the terminal while the keys are typed
  std::vector<std::string> Steps;
  std::vector<std::string> Rows;      // from the prompt's row on, trailing blanks dropped
  int CursorColumn;
  int CursorRow;                      // below the prompt's row
};

void PrintTo(const ScreenCase& screen, std::ostream* out) { *out << screen.Name; }

const std::string Prompt(FunctionPrompt);
const std::string Combining = "\xCC\x81";     // U+0301, a combining acute accent
const std::string Wide = "\xE6\xBC\xA2";      // U+6F22, two cells wide
std::string Many(size_t count, char c) { return std::string(count, c); }

// The prompt takes 54 columns: in 80 columns a line of 26 characters fills its first row.
const ScreenCase ScreenCases[] = {
    {"CombiningMarkAfterAFullRowThenErased", 80, {Many(26, 'a'), Combining, "{BSpace}", "{BSpace}", "Z"},
     {Prompt + " " + Many(25, 'a') + "Z"}, 0, 1},
    {"CombiningMarkStaysOnTheLastColumn", 80, {Many(26, 'a'), Combining, "b"},
     {Prompt + " " + Many(26, 'a') + Combining, "b"}, 1, 1},
    {"WideCharacterThatDoesNotFitLeavesTheLastColumnBlank", 80,
     {Many(25, 'a'), "gh", "{Left}", "{Left}", Wide}, {Prompt + " " + Many(25, 'a'), Wide + "gh"}, 2, 1},
    {"WideCharacterErasedFromTheNextRow", 80, {Many(25, 'a'), Wide, "{BSpace}"},
     {Prompt + " " + Many(25, 'a')}, 79, 0},
    {"WideCharacterBackOnTheFirstRow", 80, {Many(25, 'a'), Wide, "{Home}", "{DC}"},
     {Prompt + " " + Many(24, 'a') + Wide}, 54, 0},
    {"InsertAtTheStartOfThreeRows", 80, {Many(125, 'b'), "{Home}", "X"},
     {Prompt + " X" + Many(25, 'b'), Many(80, 'b'), Many(20, 'b')}, 55, 0},
    {"EraseOverThreeRows", 80, {Many(125, 'b'), "{Home}", "{C-k}", "cd"}, {Prompt + " cd"}, 56, 0},
    {"PromptThatFillsItsRow", 54, {"ab", "{Home}", "x", "{BSpace}", Wide}, {Prompt, Wide + "ab"}, 2, 1},
};

class LineScreenTest : public Terminal, public ::testing::WithParamInterface<ScreenCase> {};

// What the terminal shows is the prompt and exactly the line, the cursor on its character.
TEST_P(LineScreenTest, ShowsExactlyTheLine) {
  const ScreenCase& test = GetParam();
  ResizePane(Session, test.Columns);
  StartProgram();
  Press(test.Steps);
  LineScreen shown;
  const bool settled = WaitForPane(
      Session,
      [&](const std::string&) {
        shown = CaptureLine(Session);
        return shown.Rows == test.Rows && shown.CursorColumn == test.CursorColumn &&
               shown.CursorRow == test.CursorRow;
      },
      Screen, 3000);
  EXPECT_TRUE(settled) << Joined(shown.Rows) << "cursor " << shown.CursorColumn << ","
                       << shown.CursorRow << "\nwanted:\n" << Joined(test.Rows) << "cursor "
                       << test.CursorColumn << "," << test.CursorRow;
  Press({"{End}", "{C-u}", "{Enter}"});
  ExpectFarewellThenEnd(0);
}

INSTANTIATE_TEST_SUITE_P(Terminal, LineScreenTest, ::testing::ValuesIn(ScreenCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// A resize while a line is edited: the line is shown again at the new width, and the
// keys that follow move and write where the terminal shows it.
struct ResizeCase {
  const char* Name;
  int From;
  int To;
};

void PrintTo(const ResizeCase& resize, std::ostream* out) { *out << resize.Name; }

const ResizeCase ResizeCases[] = {
    {"Narrower", 100, 40},
    {"Wider", 80, 120},
    {"NarrowerThanThePrompt", 100, 30},
};

// The prompt and text laid out in rows of the given width.
std::vector<std::string> RowsOf(const std::string& text, int width) {
  std::vector<std::string> rows;
  for (size_t at = 0; at < text.size(); at += static_cast<size_t>(width)) rows.push_back(text.substr(at, width));
  while (!rows.empty() && rows.back().find_first_not_of(' ') == std::string::npos) rows.pop_back();
  return rows;
}

class ResizeTest : public Terminal, public ::testing::WithParamInterface<ResizeCase> {};

TEST_P(ResizeTest, RedrawsTheLineAtTheNewWidth) {
  const ResizeCase& test = GetParam();
  ResizePane(Session, test.From);
  StartProgram();
  Press({Many(60, 'c')});
  LineScreen shown;
  auto expect = [&](const std::string& text, int cursor, int width) {
    const std::vector<std::string> rows = RowsOf(Prompt + " " + text, width);
    const int at = static_cast<int>(Prompt.size()) + 1 + cursor;
    const bool settled = WaitForPane(
        Session,
        [&](const std::string&) {
          shown = CaptureLine(Session);
          return shown.Rows == rows && shown.CursorColumn == at % width && shown.CursorRow == at / width;
        },
        Screen, 3000);
    EXPECT_TRUE(settled) << Joined(shown.Rows) << "cursor " << shown.CursorColumn << ","
                         << shown.CursorRow << "\nwanted:\n" << Joined(rows) << "cursor " << at % width
                         << "," << at / width;
  };
  expect(Many(60, 'c'), 60, test.From);
  ResizePane(Session, test.To);
  expect(Many(60, 'c'), 60, test.To);
  Press({"{Home}", "Y", "{End}", "Z", "{Left}"});
  expect("Y" + Many(60, 'c') + "Z", 61, test.To);
  EXPECT_EQ(CountOf(CapturePane(Session), texts::Hardware), 1) << CapturePane(Session);
  Press({"{End}", "{C-u}", "{Enter}"});
  ExpectFarewellThenEnd(0);
}

INSTANTIATE_TEST_SUITE_P(Terminal, ResizeTest, ::testing::ValuesIn(ResizeCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// ---- History ------------------------------------------------------------------------

// Each prompt recalls its own earlier answers: were the two histories one, Up at the
// zoom prompt would bring back a function text and the answer would be refused.
TEST_F(Terminal, UpAndDownRecallTheAnswersOfTheSamePrompt) {
  StartProgram();
  Press({"(1", "{Enter}"});
  ASSERT_TRUE(WaitFor(ZoomPrompt)) << Screen;
  Press({"$3E9", "{Enter}"});
  ASSERT_TRUE(WaitFor(ZoomPrompt, 2)) << Screen;
  Press({"12", "{Enter}"});
  ASSERT_TRUE(WaitFor(FunctionPrompt, 2)) << Screen;

  Press({"{Up}", "{Enter}"});
  ASSERT_TRUE(WaitFor(ZoomPrompt, 3)) << Screen;
  EXPECT_EQ(AnswerAfter(Screen, FunctionPrompt), "(1") << Screen;
  Press({"{Up}", "{Up}", "{Down}", "{Enter}"});
  ASSERT_TRUE(WaitForNextPrompt(3, 3)) << Screen;
  EXPECT_EQ(AnswerAfter(Screen, ZoomPrompt), "12") << Screen;
  EXPECT_EQ(CountOf(Screen, ZoomPrompt), 3) << "asked again:\n" << Screen;

  Press({"{Up}", "{Up}", "{Enter}"});
  ASSERT_TRUE(WaitFor(ZoomPrompt, 4)) << Screen;
  EXPECT_EQ(AnswerAfter(Screen, FunctionPrompt), "(1") << Screen;
  Press({"{Enter}"});
  ASSERT_TRUE(WaitFor(FunctionPrompt, 4)) << Screen;
  EXPECT_EQ(CountOf(Screen, SyntaxError), 3) << Screen;
  Press({"{Enter}"});
  ExpectFarewellThenEnd(0);
}

// ---- Ctrl-C, Ctrl-D and Ctrl-Z --------------------------------------------------------

enum WaitMoment : int { wmFunctionPrompt, wmZoomPrompt, wmFarewellKey };

struct BreakCase {
  const char* Name;
  WaitMoment Moment;
};

void PrintTo(const BreakCase& moment, std::ostream* out) { *out << moment.Name; }

const BreakCase BreakCases[] = {
    {"AtTheFunctionPrompt", wmFunctionPrompt},
    {"AtTheZoomPrompt", wmZoomPrompt},
    {"AtTheFarewellKey", wmFarewellKey},
};

class CtrlC : public Terminal, public ::testing::WithParamInterface<BreakCase> {
 public:
  void Reach(WaitMoment moment) {
    StartProgram();
    if (moment == wmFunctionPrompt) {
      Press({"(ab"});
      return;
    }
    if (moment == wmZoomPrompt) {
      Press({"(", "{Enter}"});
      ASSERT_TRUE(WaitFor(ZoomPrompt)) << Screen;
      Press({"12"});
      return;
    }
    Press({"{Enter}"});
    ASSERT_TRUE(WaitFor(PressKey)) << Screen;
  }
};

// The break key ends the program with 255, through the farewell, which still waits for
// its key; at the farewell's own key wait it ends the program at once.
TEST_P(CtrlC, EndsWith255AfterTheFarewell) {
  Reach(GetParam().Moment);
  if (HasFatalFailure()) return;
  Press({"{C-c}"});
  if (GetParam().Moment == wmFarewellKey) {
    EXPECT_EQ(WaitForExitCode(Session, Screen), 255) << Screen;
    EXPECT_EQ(CountOf(Screen, Thanks), 1) << Screen;
    ExpectTerminalRestored();
    return;
  }
  ExpectFarewellThenEnd(255);
}

INSTANTIATE_TEST_SUITE_P(Terminal, CtrlC, ::testing::ValuesIn(BreakCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(Terminal, CtrlDOnAnEmptyFunctionLineEndsTheProgram) {
  StartProgram();
  Press({"{C-d}"});
  ASSERT_TRUE(WaitFor(Thanks)) << Screen;
  EXPECT_EQ(CountOf(Screen, ZoomPrompt), 0) << Screen;
  ExpectFarewellThenEnd(0);
}

TEST_F(Terminal, CtrlDOnAnEmptyZoomLineIsTheDefault) {
  StartProgram();
  Press({"(", "{Enter}"});
  ASSERT_TRUE(WaitFor(ZoomPrompt)) << Screen;
  Press({"{C-d}"});
  ASSERT_TRUE(WaitForNextPrompt(2, 1)) << Screen;
  EXPECT_EQ(CountOf(Screen, ZoomPrompt), 1) << Screen;
  EXPECT_EQ(CountOf(Screen, SyntaxError), 1) << Screen;
  Press({"{Enter}"});
  ExpectFarewellThenEnd(0);
}

// Suspended at a prompt, the program gives the terminal back as it found it; on resume
// it is in its own mode again with the prompt line and the typed text back, so editing
// goes on where it stopped: "1x" then "0", Left, Backspace gives the accepted "10".
TEST_F(Terminal, CtrlZSuspendsAndFgResumesThePrompt) {
  StartProgram("\"$TALVIR\"");
  Press({"(", "{Enter}"});
  ASSERT_TRUE(WaitFor(ZoomPrompt)) << Screen;
  Press({"1x"});
  std::string typed = std::string(ZoomPrompt) + " 1x";
  ASSERT_TRUE(WaitFor(typed)) << Screen;
  Press({"{C-z}"});
  ASSERT_TRUE(WaitFor("Stopped")) << Screen;
  EXPECT_EQ(PaneTerminalSettings(Session), Before) << "while stopped:\n" << Screen;
  EXPECT_EQ(PaneModes(Session), ModesBefore) << "while stopped:\n" << Screen;

  ASSERT_TRUE(RunInShell(Session, "fg; echo \"exit=$?\""));
  // The prompt line comes back below the shell's "fg", or alone on a screen of its own.
  bool resumed = WaitForPane(
      Session,
      [&](const std::string& shown) {
        size_t fg = shown.rfind("fg; echo");
        if (fg == std::string::npos && shown.find("Stopped") != std::string::npos) return false;
        return shown.find(typed, fg == std::string::npos ? 0 : fg) != std::string::npos;
      },
      Screen, 5000);
  ASSERT_TRUE(resumed) << "prompt line not back:\n" << Screen;
  SettleAtPrompt();
  int functionPrompts = CountOf(Screen, FunctionPrompt);
  int zoomPrompts = CountOf(Screen, ZoomPrompt);
  Press({"0", "{Left}", "{BSpace}", "{Enter}"});
  ASSERT_TRUE(WaitForNextPrompt(functionPrompts + 1, zoomPrompts)) << Screen;
  EXPECT_EQ(AnswerAfter(Screen, ZoomPrompt), "10") << Screen;
  EXPECT_NE(Screen.find(SyntaxError), std::string::npos) << Screen;
  Press({"{Enter}"});
  ExpectFarewellThenEnd(0);
}

}  // namespace
