// SPDX-License-Identifier: MIT
// The line editor's output replayed on a model terminal: after every key the screen shows
// the prompt followed by exactly the line, and the cursor stands on the editor's cursor.
// Named cases as tables of keystrokes, then many pseudo-random ones, resizes included.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/model_terminal.h"
#include "platform/console/line_editor.h"

namespace {

const std::string Mark = "\xcc\x81";     // U+0301, a combining acute accent
const std::string Wide = "\xe6\xbc\xa2";  // U+6F22, two cells

// What the terminal must show and where its cursor must stand: the prompt and the line
// written on an empty terminal (combining marks with nothing before them in the line
// left out), the cursor after the first chars characters.
struct Wanted {
  std::vector<std::string> Rows;
  int Row = 0;
  int Column = 0;
};

size_t BytesOf(const std::string& text, int chars) {
  size_t at = 0;
  for (int i = 0; i < chars && at < text.size(); ++i) at += CharLength(text, at);
  return at;
}

std::string WithoutLeadingMarks(const std::string& text) {
  size_t at = 0;
  while (at < text.size() && TextCells(text.substr(at, CharLength(text, at))) == 0)
    at += CharLength(text, at);
  return text.substr(at);
}

void CursorOf(const TermModel& terminal, int& row, int& column) {
  const TermPlace place = NextCharPlace(terminal);
  row = place.Row;
  column = place.Column;
}

// The rows as text, a blank cell as a space, blanks at the ends of rows and blank rows at
// the end dropped.
std::vector<std::string> ShownRows(const TermModel& terminal) {
  std::vector<std::string> rows;
  for (const std::vector<TermCell>& cells : terminal.Rows) {
    std::string row;
    for (const TermCell& cell : cells)
      if (!cell.Continuation) row += cell.Text.empty() ? std::string(" ") : cell.Text;
    row.erase(row.find_last_not_of(' ') + 1);
    rows.push_back(row);
  }
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  return rows;
}

Wanted WantedScreen(const std::string& prompt, const LineEditor& editor, int width) {
  const std::string text = WithoutLeadingMarks(editor.Text);
  const size_t dropped = CharCount(editor.Text) - CharCount(text);
  TermModel whole = NewModelTerminal(width);
  FeedModel(whole, prompt + text);
  TermModel upToCursor = NewModelTerminal(width);
  const int before = std::max(0, editor.Cursor - static_cast<int>(dropped));
  FeedModel(upToCursor, prompt + text.substr(0, BytesOf(text, before)));
  Wanted wanted;
  wanted.Rows = ShownRows(whole);
  CursorOf(upToCursor, wanted.Row, wanted.Column);
  return wanted;
}

std::string Shown(const std::vector<std::string>& rows) {
  std::string shown;
  for (const std::string& row : rows) shown += "|" + row + "|\n";
  return shown;
}

// Checks the model terminal against what it must show; empty when it does.
std::string Mismatch(const TermModel& terminal, const std::string& prompt, const LineEditor& editor) {
  if (!terminal.Fault.empty()) return "fault: " + terminal.Fault;
  const Wanted wanted = WantedScreen(prompt, editor, terminal.Width);
  int row = 0;
  int column = 0;
  CursorOf(terminal, row, column);
  const std::vector<std::string> rows = ShownRows(terminal);
  if (rows == wanted.Rows && row == wanted.Row && column == wanted.Column) return {};
  return "shown:\n" + Shown(rows) + "cursor " + std::to_string(row) + "," + std::to_string(column) +
         "\nwanted:\n" + Shown(wanted.Rows) + "cursor " + std::to_string(wanted.Row) + "," +
         std::to_string(wanted.Column);
}

// ---- Named cases ----------------------------------------------------------------------

struct ScreenCase {
  const char* Name;
  int Width;
  int PromptCells;
  std::vector<std::string> Typed;   // bytes from the terminal, key by key or in runs
};

std::string Many(int count, const std::string& piece) {
  std::string many;
  for (int i = 0; i < count; ++i) many += piece;
  return many;
}

const ScreenCase ScreenCases[] = {
    // name                                   width prompt  typed
    {"MarkAfterAFullRowThenBackspaces",       80, 54, {Many(26, "a"), Mark, "\x7f\x7f", "Z"}},
    {"WideCharacterInsertedAtTheLastColumn",  80, 54, {Many(25, "a"), "gh", "\x1b[D\x1b[D", Wide}},
    {"WideCharactersOverManyRows",            9, 3, {Many(20, Wide), "\x1b[H", "a", "\x7f", "b"}},
    {"MarksOnEveryRowEnd",                    6, 2, {"abcd", Mark, "efghij", Mark, "\x1b[H\x1b[3~"}},
    {"PromptThatFillsItsRow",                 10, 10, {"ab", "\x1b[H", Wide, "\x7f\x7f"}},
    {"MarkAtTheStartIsNotShown",              10, 4, {Mark, "x", "\x1b[H", "\x1b[3~"}},
    {"KillToStartOverRows",                   10, 4, {Many(30, "k"), "\x1b[D\x1b[D", "\x15"}},
    {"RecallOfALongerAnswerAndBack",          10, 4, {"\x1b[A", "\x1b[B", "\x1b[A", "z", "\x1b[B"}},
};

class LineScreen : public testing::TestWithParam<ScreenCase> {};

TEST_P(LineScreen, ShowsThePromptAndExactlyTheLine) {
  const ScreenCase& test = GetParam();
  const std::string prompt(test.PromptCells, '>');
  LineEditor editor = StartLine({Many(37, "r") + Wide + Mark}, test.Width, test.PromptCells);
  TermModel terminal = NewModelTerminal(test.Width);
  FeedModel(terminal, prompt);
  for (const std::string& run : test.Typed) {
    for (std::string_view bytes = run; !bytes.empty();) {
      const DecodedKey key = DecodeKey(bytes, ControlChars{}, true);
      bytes.remove_prefix(key.Used);
      FeedModel(terminal, EditKey(editor, key.Decoded).Output);
      ASSERT_EQ(Mismatch(terminal, prompt, editor), "") << "after " << testing::PrintToString(run);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Keys, LineScreen, testing::ValuesIn(ScreenCases),
                         [](const testing::TestParamInfo<ScreenCase>& info) { return info.param.Name; });

// ---- Pseudo-random keys ---------------------------------------------------------------

struct Random {
  uint64_t State;
  int Below(int limit) {
    State = State * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<int>((State >> 33) % static_cast<uint64_t>(limit));
  }
};

const Key RandomKeys[] = {
    {kyChar, "a"},  {kyChar, "b"},  {kyChar, "a"},  {kyChar, Wide}, {kyChar, Wide}, {kyChar, Mark},
    {kyLeft, {}},   {kyRight, {}},  {kyHome, {}},   {kyEnd, {}},    {kyBackspace, {}},
    {kyDelete, {}}, {kyKillToEnd, {}}, {kyKillToStart, {}}, {kyUp, {}}, {kyDown, {}},
};

TEST(LineScreen, PseudoRandomKeysAndResizes) {
  const int Widths[] = {2, 3, 5, 8, 11, 80};
  for (uint64_t seed = 1; seed <= 800; ++seed) {
    Random random{seed};
    int width = Widths[random.Below(6)];
    const int promptCells = random.Below(std::min(width, 60) + 1);
    const std::string prompt(promptCells, '>');
    LineEditor editor = StartLine({"x" + Mark, Many(9, Wide), Many(40, "h")}, width, promptCells);
    TermModel terminal = NewModelTerminal(width);
    FeedModel(terminal, prompt);
    for (int step = 0; step < 150; ++step) {
      if (random.Below(25) == 0) {
        width = Widths[random.Below(6)];
        ResizeModel(terminal, width);
        FeedModel(terminal, RedrawAtWidth(editor, prompt, width, false));
      } else {
        FeedModel(terminal, EditKey(editor, RandomKeys[random.Below(16)]).Output);
      }
      const std::string mismatch = Mismatch(terminal, prompt, editor);
      ASSERT_EQ(mismatch, "") << "seed " << seed << " step " << step << " text "
                              << testing::PrintToString(editor.Text) << " cursor " << editor.Cursor;
    }
  }
}

}  // namespace
