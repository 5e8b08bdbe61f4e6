// SPDX-License-Identifier: MIT
// The line editor's core as tables: the keys typed (as the terminal sends them), the line
// and cursor they leave, and the bytes the terminal is sent on the way.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console/line_editor.h"

namespace {

struct EditCase {
  const char* Name;
  std::vector<std::string> History;
  int Width;            // 0: unknown, nothing wraps
  int StartColumn;
  std::string Typed;    // bytes from the terminal
  std::string Text;     // the line afterwards
  int Cursor;
  std::string Output;   // everything sent to the terminal
  EditOutcome Outcome;  // of the last key
};

const std::string A126(126, 'a');

std::string Repeated(std::string_view text, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) all += text;
  return all;
}

const EditCase EditCases[] = {
    // name  history  width start  typed  text  cursor  output  outcome
    {"InsertAtEndWritesOnlyTheCharacters", {}, 0, 0, "abc", "abc", 3, "abc", eoEditing},
    {"InsertInTheMiddleRewritesTheTail", {}, 0, 0, "abc\x1b[D\x1b[DX", "aXbc", 2,
     "abc\x1b[D\x1b[DXbc\x1b[2D", eoEditing},
    {"BackspaceErasesBeforeTheCursor", {}, 0, 0, "abc\x7f", "ab", 2, "abc\x1b[D\x1b[J", eoEditing},
    {"BackspaceAtTheStartDoesNothing", {}, 0, 0, "a\x1bOH\x7f", "a", 0, "a\r", eoEditing},
    {"DeleteErasesUnderTheCursor", {}, 0, 0, "abc\x1b[H\x1b[3~", "bc", 0, "abc\rbc\x1b[J\r", eoEditing},
    {"DeleteAtTheEndDoesNothing", {}, 0, 0, "ab\x1b[3~", "ab", 2, "ab", eoEditing},
    {"HomeAndEnd", {}, 0, 0, "abcd\x1b[H\x1b[F", "abcd", 4, "abcd\r\x1b[4C", eoEditing},
    {"RightStopsAtTheEnd", {}, 0, 0, "ab\x1b[D\x1b[C\x1b[C", "ab", 2, "ab\x1b[D\x1b[C", eoEditing},
    {"KillToEndAndToStart", {}, 0, 0, "abcd\x1b[D\x1b[D\x0b\x15", "", 0,
     "abcd\x1b[D\x1b[D\x1b[J\r\x1b[J", eoEditing},
    {"AtMost126Characters", {}, 0, 0, A126 + "bcd", A126, 126, A126, eoEditing},
    {"FullLineIgnoresCharactersInTheMiddleToo", {}, 0, 0, A126 + "\x1b[Hb", A126, 0,
     A126 + "\r", eoEditing},
    {"Utf8CharacterIsOneCharacter", {}, 0, 0, "\xc3\xa8x\x1b[D\x1b[D\x1b[3~", "x", 0,
     "\xc3\xa8x\x1b[D\rx\x1b[J\r", eoEditing},
    {"WideCharactersTakeTwoCells", {}, 0, 0, "\xe4\xb8\xad\xe6\x96\x87\x1b[D", "\xe4\xb8\xad\xe6\x96\x87", 1,
     "\xe4\xb8\xad\xe6\x96\x87\x1b[2D", eoEditing},
    {"EscapeSequencesAreNeverText", {}, 0, 0, "\x1b[5~\x1bx\x1bOP\x1b[1;5D\x1b", "", 0, "", eoEditing},
    {"ControlCharactersAreNeverText", {}, 0, 0, "\x07\x01\x09", "", 0, "", eoEditing},
    {"EnterEndsWithALineEnd", {}, 0, 0, "ab\x1b[D\r", "ab", 1, "ab\x1b[D\x1b[C\n", eoDone},
    {"EndOfInputOnAnEmptyLine", {}, 0, 0, "\x04", "", 0, "\n", eoEndOfInput},
    {"EndOfInputKeyElsewhereDeletesUnderTheCursor", {}, 0, 0, "ab\x1b[D\x04\x04", "a", 1,
     "ab\x1b[D\x1b[J", eoEditing},
    {"BreakKeyLeavesTheCursorBehindTheText", {}, 0, 0, "ab\x1b[D\x03", "ab", 1, "ab\x1b[D\x1b[C", eoBreak},
    {"SuspendKey", {}, 0, 0, "ab\x1a", "ab", 2, "ab", eoSuspend},
    {"UpRecallsTheNewestAnswer", {"sin(x)", "x"}, 0, 0, "ab\x1b[A", "x", 1, "ab\rx\x1b[J", eoEditing},
    {"UpStopsAtTheOldestAnswer", {"sin(x)", "x"}, 0, 0, "\x1b[A\x1b[A\x1b[A", "sin(x)", 6,
     "x\rsin(x)", eoEditing},
    {"DownPastTheNewestBringsBackTheTypedLine", {"sin(x)", "x"}, 0, 0, "ab\x1b[A\x1b[B\x1b[B", "ab", 2,
     "ab\rx\x1b[J\rab", eoEditing},
    {"RecalledAnswerCanBeEdited", {"cos(x)"}, 0, 0, "\x1b[A\x1b[H\x1b[3~\x1b[3~\x1b[3~s\r", "s(x)", 1,
     "cos(x)\ros(x)\x1b[J\rs(x)\x1b[J\r(x)\x1b[J\rs(x)\x1b[3D\x1b[3C\n",
     eoDone},
    // A recalled answer's control characters (a file edited by hand, a line typed where
    // nothing was edited) are shown in caret notation, and the line is what is shown.
    {"RecalledTitleSequenceIsShown", {"\x1b]0;t\x07x"}, 0, 0, "\x1b[A", "^[]0;t^Gx", 9, "^[]0;t^Gx",
     eoEditing},
    {"RecalledC1ControlsAreShown", {"\xc2\x9b" "2J\x9b" "6n"}, 0, 0, "\x1b[A", "M-^[2JM-^[6n", 12,
     "M-^[2JM-^[6n", eoEditing},
    {"RecalledUtf8Stays", {"\xc3\xa8\x01"}, 0, 0, "\x1b[A", "\xc3\xa8^A", 3, "\xc3\xa8^A", eoEditing},
    {"RecalledControlsCutToWhatALineHolds", {std::string(100, '\x1b') + "x"}, 0, 0, "\x1b[A",
     Repeated("^[", 63), 126, Repeated("^[", 63), eoEditing},
    {"RecalledControlsEnterAsShown", {"\x1b[2Jx"}, 0, 0, "ab\x1b[A\r", "^[[2Jx", 6, "ab\r^[[2Jx\n", eoDone},
    {"RecalledControlsWrapAsTheyAreShown", {"\x1b\x1b\x1b"}, 10, 6, "\x1b[A\x1b[H", "^[^[^[", 0,
     "^[^[^[\x1b[A\x1b[4C", eoEditing},
    // The prompt ends in column 6 of a terminal 10 columns wide.
        // A filled row is left through a blank that makes the terminal wrap, then erased.
    {"FilledRowTakesTheCursorToTheNext", {}, 10, 6, "abcd", "abcd", 4, "abcd \r\x1b[K", eoEditing},
    {"EnterAfterAFilledRowWritesNoEmptyLine", {}, 10, 6, "abcd\r", "abcd", 4, "abcd \r\x1b[K", eoDone},
    {"InsertBeforeTheRowEnd", {}, 10, 6, "abcd\x1b[DX", "abcXd", 4, "abcd \r\x1b[K\x1b[A\x1b[9CXd\r",
     eoEditing},
    // A character that starts a row is written with the one that fills the row before.
    {"BackspaceOverTheRowEnd", {}, 10, 6, "abcde\x7f\x7f", "abc", 3,
     "abcd \r\x1b[K\x1b[A\x1b[9Cde\x1b[A\x1b[8Cd \r\x1b[K\x1b[J\x1b[A\x1b[9C\x1b[J", eoEditing},
    {"HomeFromTheSecondRow", {}, 10, 6, "abcdef\x1b[H", "abcdef", 0,
     "abcd \r\x1b[K\x1b[A\x1b[9Cdef\x1b[A\x1b[4C", eoEditing},
    // The last column that a wide character skips is erased.
    {"WideCharacterThatDoesNotFitGoesToTheNextRow", {}, 10, 8, "a\xe4\xb8\xad\x1b[D", "a\xe4\xb8\xad", 1,
     "a\x1b[K\xe4\xb8\xad\x1b[A\x1b[7C", eoEditing},
    // A combining mark is written with the character it joins, which is written again
    // when the mark goes.
    {"CombiningMarkAfterAFilledRow", {}, 10, 6, "abcd\xcc\x81\x7f", "abcd", 4,
     "abcd \r\x1b[K\x1b[A\x1b[9Cd\xcc\x81 \r\x1b[K\x1b[A\x1b[9Cd \r\x1b[K", eoEditing},
    {"CombiningMarkAtTheStartIsNotWritten", {}, 10, 6, "\xcc\x81x", "\xcc\x81x", 2, "x", eoEditing},
    // The prompt filled its row: the first key takes the cursor to the next, where the
    // text starts, and Enter on an empty line writes no second line end.
    {"PromptThatFilledItsRow", {}, 10, 10, "ab\x1b[H\r", "ab", 0, " \r\x1b[Kab\r\x1b[2C\n", eoDone},
    {"EmptyLineAfterAPromptThatFilledItsRow", {}, 10, 10, "\r", "", 0, " \r\x1b[K", eoDone},
};

class LineEditing : public testing::TestWithParam<EditCase> {};

TEST_P(LineEditing, KeysGiveTextCursorAndOutput) {
  const EditCase& test = GetParam();
  LineEditor editor = StartLine(test.History, test.Width, test.StartColumn);
  std::string output;
  EditOutcome outcome = eoEditing;
  std::string_view bytes = test.Typed;
  while (!bytes.empty()) {
    const DecodedKey key = DecodeKey(bytes, ControlChars{}, true);
    ASSERT_GT(key.Used, 0u);
    bytes.remove_prefix(key.Used);
    const EditStep step = EditKey(editor, key.Decoded);
    output += step.Output;
    outcome = step.Outcome;
  }
  EXPECT_EQ(editor.Text, test.Text);
  EXPECT_EQ(editor.Cursor, test.Cursor);
  EXPECT_EQ(output, test.Output);
  EXPECT_EQ(outcome, test.Outcome);
}

INSTANTIATE_TEST_SUITE_P(Keys, LineEditing, testing::ValuesIn(EditCases),
                         [](const testing::TestParamInfo<EditCase>& info) { return info.param.Name; });

TEST(LineEditor, RewriteLinePutsTheCursorBack) {
  LineEditor editor = StartLine({}, 10, 6);
  editor.Text = "abcdef";
  editor.Cursor = 2;
  EXPECT_EQ(RewriteLine(editor), "abcdef\x1b[A\x1b[6C");
  editor.Text = "abcd";
  editor.Cursor = 4;
  EXPECT_EQ(RewriteLine(editor), "abcd \r\x1b[K");
}

TEST(LineEditor, PromptColumnWrapsWithTheTerminal) {
  EXPECT_EQ(ColumnAfter("Inserire: ", 0), 10);
  EXPECT_EQ(ColumnAfter("Inserire: ", 8), 2);
  EXPECT_EQ(ColumnAfter("Inserire", 8), 8);   // the row filled: the cursor waits in it
}

// After a resize the cursor goes up to the prompt's first row: as many rows as the
// terminal shows above it, at the new width where it rewrapped the line, at the old one
// where it kept its rows.
TEST(LineEditor, RedrawAfterAResizeStartsAtThePromptsFirstRow) {
  struct Case {
    bool Rewrapped;
    const char* Output;
  };
  for (const Case& test : {Case{true, "\r\x1b[2A\x1b[Jprompt \r\x1b[Kabcdefghij\x1b[2D"},
                           Case{false, "\r\x1b[A\x1b[Jprompt \r\x1b[Kabcdefghij\x1b[2D"}}) {
    LineEditor editor = StartLine({}, 10, 6);
    editor.Text = "abcdefghij";
    editor.Cursor = 8;
    EXPECT_EQ(RedrawAtWidth(editor, "prompt", 6, test.Rewrapped), test.Output);
    EXPECT_EQ(editor.Width, 6);
    EXPECT_EQ(editor.StartColumn, 6);
  }
}

TEST(LineEditor, RememberKeepsNonEmptyAnswersWithoutRepeats) {
  std::vector<std::string> history;
  for (const char* answer : {"x", "", "x", "sin(x)", "x"}) RememberAnswer(history, answer);
  EXPECT_EQ(history, (std::vector<std::string>{"x", "sin(x)", "x"}));
}

}  // namespace
